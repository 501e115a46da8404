// The stored ECG strip: the waveform read from the session, band-passed for display, and drawn on paper.
import { DISPLAY_GAIN, DisplayBandpass } from '../../acquisition';
import { jsonRecord } from '../common/jsonRecord';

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
  values: Float64Array;
  bottom: number;
  span: number;
  rate: number;
}

/** Filtered values and the vertical window: the trace fills the middle two thirds. */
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
  return { width: PX_PER_SECOND * seconds, seconds, values, bottom: mid - 0.75 * span, span, rate };
}

export const clockText = (totalSeconds: number) =>
  `${String(Math.floor(totalSeconds / 60)).padStart(2, '0')}:${String(totalSeconds % 60).padStart(2, '0')}`;

/** Paper, grids, second lines with their labels, then the trace; `ratio` scales vertically only. */
export function drawStrip(ctx: CanvasRenderingContext2D, plan: StripPlan, ratio: number): void {
  const { width } = plan;
  const h = STRIP_HEIGHT;
  ctx.setTransform(1, 0, 0, ratio, 0, 0);
  ctx.fillStyle = PAPER_COLOUR;
  ctx.fillRect(0, 0, width, h);
  const grid = (step: number, colour: string) => {
    ctx.beginPath();
    for (let x = 0; x <= width; x += step) {
      ctx.moveTo(x + 0.5, 0);
      ctx.lineTo(x + 0.5, h);
    }
    for (let y = 0; y <= h; y += step) {
      ctx.moveTo(0, y + 0.5);
      ctx.lineTo(width, y + 0.5);
    }
    ctx.strokeStyle = colour;
    ctx.lineWidth = 1;
    ctx.stroke();
  };
  grid(6, 'rgba(224, 120, 120, 0.12)');
  grid(30, 'rgba(224, 120, 120, 0.2)');
  ctx.save();
  ctx.globalAlpha = 0.25;
  ctx.strokeStyle = SECOND_LINE_COLOUR;
  ctx.fillStyle = SECOND_LINE_COLOUR;
  ctx.lineWidth = 1;
  ctx.font = '10px sans-serif';
  ctx.textBaseline = 'bottom';
  for (let s = 0; s <= plan.seconds; s++) {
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
  for (let s = 0; s <= plan.seconds; s++) {
    const last = s === plan.seconds;
    ctx.textAlign = last ? 'right' : 'left';
    ctx.fillText(clockText(s), last ? width - 3 : s * PX_PER_SECOND + 3, h - 3);
  }
  ctx.textAlign = 'left';
  ctx.save();
  ctx.translate(12, h / 2);
  ctx.rotate(-Math.PI / 2);
  ctx.textAlign = 'center';
  ctx.fillStyle = '#8a5a5a';
  ctx.fillText('Amplitude (raw)', 0, 0);
  ctx.restore();

  const { values, bottom, span, rate } = plan;
  ctx.beginPath();
  for (let k = 0; k < values.length; k++) {
    const x = (k / rate) * PX_PER_SECOND;
    const y = h - ((values[k] - bottom) / (1.5 * span)) * h;
    if (k === 0) ctx.moveTo(x, y);
    else ctx.lineTo(x, y);
  }
  ctx.strokeStyle = TRACE_COLOUR;
  ctx.lineWidth = 1.4;
  ctx.lineJoin = 'round';
  ctx.lineCap = 'round';
  ctx.stroke();
}
