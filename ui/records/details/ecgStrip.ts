// The stored ECG strip: the waveform read from the session, band-passed for display, and drawn on paper.
import { DISPLAY_GAIN, DisplayBandpass } from '../../signal';
import { jsonRecord } from '../common/jsonRecord';
import { columnExtremes, type StripPoints } from './stripColumns';

export const PX_PER_SECOND = 80;
export const STRIP_HEIGHT = 320;
export const TRACE_COLOUR = '#1d5eff';
export const PAPER_COLOUR = '#fffdfb';
export const SECOND_LINE_COLOUR = '#c9433f';

export interface StoredWaveform {
  samples: number[];
  sampleRateHz: number;
  unit: string | null;
}

/** The session's `ecg_waveform`, as an object or as its JSON text; null without one. */
export function readWaveform(value: unknown): StoredWaveform | null {
  const record = jsonRecord(value);
  if (!record) return null;
  const samples = Array.isArray(record.samples) ? record.samples.filter((s): s is number => typeof s === 'number' && Number.isFinite(s)) : [];
  const rate = typeof record.sampleRateHz === 'number' && record.sampleRateHz > 0 ? record.sampleRateHz : 250;
  return { samples, sampleRateHz: rate, unit: typeof record.unit === 'string' ? record.unit : null };
}

export interface StripPlan {
  width: number;
  seconds: number;
  /** The filtered values reduced to their extremes per pixel column. */
  points: StripPoints;
  bottom: number;
  span: number;
  rate: number;
}

/** Filtered values, reduced to the canvas's columns, and the vertical window: the trace fills the middle two thirds. */
export function planStrip(samples: number[], rate: number): StripPlan {
  const seconds = Math.max(1, Math.ceil(samples.length / rate));
  const filtered = DisplayBandpass(samples, rate);
  const values = new Float64Array(filtered.length);
  let max = -Infinity;
  let min = Infinity;
  for (let i = 0; i < filtered.length; i++) {
    const v = filtered[i] * DISPLAY_GAIN;
    values[i] = v;
    if (v > max) max = v;
    if (v < min) min = v;
  }
  if (values.length === 0) {
    max = 0;
    min = 0;
  }
  const mid = (max + min) / 2;
  const span = Math.max(70, max - min);
  return { width: PX_PER_SECOND * seconds, seconds, points: columnExtremes(values, PX_PER_SECOND / rate), bottom: mid - 0.75 * span, span, rate };
}

export const clockText = (totalSeconds: number) =>
  `${String(Math.floor(totalSeconds / 60)).padStart(2, '0')}:${String(totalSeconds % 60).padStart(2, '0')}`;

/** Width of the slices the strip is drawn in, one task each: well under a frame's work apiece. */
export const SLICE_PX = 1600;

/** Paper, grids, second lines with their labels, then the trace; `ratio` scales vertically only. */
export function drawStrip(ctx: CanvasRenderingContext2D, plan: StripPlan, ratio: number): void {
  for (let from = 0; from < plan.width; from += SLICE_PX) drawStripSlice(ctx, plan, ratio, from, Math.min(plan.width, from + SLICE_PX));
}

/**
 * The part of the strip between `from` and `to` (strip pixels), clipped to it: every pixel is drawn
 * by exactly one slice, with what covers it, so the slices together give the strip drawn at once.
 */
export function drawStripSlice(ctx: CanvasRenderingContext2D, plan: StripPlan, ratio: number, from: number, to: number): void {
  const { width } = plan;
  const h = STRIP_HEIGHT;
  ctx.save();
  ctx.setTransform(1, 0, 0, ratio, 0, 0);
  ctx.beginPath();
  ctx.rect(from, 0, to - from, h);
  ctx.clip();
  ctx.fillStyle = PAPER_COLOUR;
  ctx.fillRect(from, 0, to - from, h);
  const grid = (step: number, colour: string) => {
    ctx.beginPath();
    for (let x = Math.max(0, Math.floor((from - 1) / step) * step); x <= Math.min(width, to); x += step) {
      ctx.moveTo(x + 0.5, 0);
      ctx.lineTo(x + 0.5, h);
    }
    for (let y = 0; y <= h; y += step) {
      ctx.moveTo(from, y + 0.5);
      ctx.lineTo(to, y + 0.5);
    }
    ctx.strokeStyle = colour;
    ctx.lineWidth = 1;
    ctx.stroke();
  };
  grid(6, 'rgba(224, 120, 120, 0.12)');
  grid(30, 'rgba(224, 120, 120, 0.2)');
  // Second lines and their labels that reach into the slice (a label runs about 30 px from its line).
  const first = Math.max(0, Math.floor((from - 40) / PX_PER_SECOND));
  const last = Math.min(plan.seconds, Math.ceil((to + 40) / PX_PER_SECOND));
  ctx.save();
  ctx.globalAlpha = 0.25;
  ctx.strokeStyle = SECOND_LINE_COLOUR;
  ctx.lineWidth = 1;
  for (let s = first; s <= last; s++) {
    // The last second's line sits on the right edge, so keep it inside the surface.
    const x = Math.min(s * PX_PER_SECOND, width - 1);
    ctx.beginPath();
    ctx.moveTo(x + 0.5, 0);
    ctx.lineTo(x + 0.5, h);
    ctx.stroke();
  }
  ctx.restore();
  ctx.fillStyle = SECOND_LINE_COLOUR;
  ctx.font = '10px sans-serif';
  ctx.textBaseline = 'bottom';
  for (let s = first; s <= last; s++) {
    const end = s === plan.seconds;
    ctx.textAlign = end ? 'right' : 'left';
    ctx.fillText(clockText(s), end ? width - 3 : s * PX_PER_SECOND + 3, h - 3);
  }
  ctx.textAlign = 'left';
  if (from < 30) {
    ctx.save();
    ctx.translate(12, h / 2);
    ctx.rotate(-Math.PI / 2);
    ctx.textAlign = 'center';
    ctx.fillStyle = '#8a5a5a';
    ctx.fillText('Amplitude (raw)', 0, 0);
    ctx.restore();
  }
  strokeTrace(ctx, plan, from, to);
  ctx.restore();
}

/** The trace's points that cover the slice, with one more on each side so that its joins are whole. */
function strokeTrace(ctx: CanvasRenderingContext2D, plan: StripPlan, from: number, to: number): void {
  const { x, v, count } = plan.points;
  if (count === 0) return;
  let i = 0;
  while (i < count - 1 && x[i + 1] < from - 2) i++;
  let end = i;
  while (end < count - 1 && x[end] <= to + 2) end++;
  const h = STRIP_HEIGHT;
  const y = (value: number) => h - ((value - plan.bottom) / (1.5 * plan.span)) * h;
  ctx.beginPath();
  ctx.moveTo(x[i], y(v[i]));
  for (let k = i + 1; k <= end; k++) ctx.lineTo(x[k], y(v[k]));
  ctx.strokeStyle = TRACE_COLOUR;
  ctx.lineWidth = 1.4;
  ctx.lineJoin = 'round';
  ctx.lineCap = 'round';
  ctx.stroke();
}
