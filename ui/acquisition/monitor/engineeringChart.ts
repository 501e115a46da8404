// The engineering monitor's plain chart: the filtered display window on fixed axes with a status title.
import type { Contact } from '../../signal';
import { tickValues } from './engineeringText';

export const CHART_WIDTH = 1100;
export const CHART_HEIGHT = 320;
const FRAME = { left: 70, top: 50, right: 20, bottom: 50 };
/** The time axis always assumes this rate, whatever the engine measured. */
const AXIS_RATE_HZ = 250;

export interface ChartRange {
  low: number;
  high: number;
}

export function verticalRange(samples: readonly number[]): ChartRange {
  if (samples.length <= 1) return { low: -50, high: 50 };
  let min = Infinity;
  let max = -Infinity;
  for (const v of samples) {
    if (v < min) min = v;
    if (v > max) max = v;
  }
  const centre = (max + min) / 2;
  const span = Math.max(70, max - min);
  return { low: centre - 0.6 * span, high: centre + 0.6 * span };
}

export const timeSpanSec = (count: number) => Math.max(6, count / AXIS_RATE_HZ);

const timeLabel = (t: number) => (t < 10 ? t.toFixed(1) : t.toFixed(0));

export function drawEngineeringChart(ctx: CanvasRenderingContext2D, samples: readonly number[], status: string, contact: Contact): void {
  const w = CHART_WIDTH;
  const h = CHART_HEIGHT;
  const plotW = w - FRAME.left - FRAME.right;
  const plotH = h - FRAME.top - FRAME.bottom;
  const { low, high } = verticalRange(samples);
  const span = timeSpanSec(samples.length);
  const x = (t: number) => FRAME.left + (t / span) * plotW;
  const y = (v: number) => FRAME.top + plotH - ((v - low) / (high - low)) * plotH;

  ctx.fillStyle = '#f8f9fa';
  ctx.fillRect(0, 0, w, h);
  ctx.fillStyle = '#222222';
  ctx.font = '14px sans-serif';
  ctx.textAlign = 'center';
  ctx.fillText(status, w / 2, 24);

  ctx.font = '11px sans-serif';
  ctx.strokeStyle = '#eeeeee';
  ctx.lineWidth = 1;
  for (const v of tickValues(low, high)) {
    ctx.beginPath();
    ctx.moveTo(FRAME.left, y(v));
    ctx.lineTo(FRAME.left + plotW, y(v));
    ctx.stroke();
    ctx.textAlign = 'right';
    ctx.fillText(String(Math.round(v)), FRAME.left - 6, y(v) + 4);
  }
  for (const t of tickValues(0, span)) {
    ctx.beginPath();
    ctx.moveTo(x(t), FRAME.top);
    ctx.lineTo(x(t), FRAME.top + plotH);
    ctx.stroke();
    ctx.textAlign = 'center';
    ctx.fillText(timeLabel(t), x(t), FRAME.top + plotH + 16);
  }
  ctx.strokeStyle = '#cccccc';
  ctx.strokeRect(FRAME.left, FRAME.top, plotW, plotH);

  ctx.font = '12px sans-serif';
  ctx.fillText('Time (s)', FRAME.left + plotW / 2, h - 12);
  ctx.save();
  ctx.translate(18, FRAME.top + plotH / 2);
  ctx.rotate(-Math.PI / 2);
  ctx.fillText('ECG amplitude (filtered display)', 0, 0);
  ctx.restore();

  if (samples.length > 1) {
    ctx.save();
    ctx.beginPath();
    ctx.rect(FRAME.left, FRAME.top, plotW, plotH);
    ctx.clip();
    ctx.strokeStyle = '#1f77b4';
    ctx.lineWidth = 2.2;
    ctx.beginPath();
    samples.forEach((v, i) => {
      const px = x(i / AXIS_RATE_HZ);
      if (i === 0) ctx.moveTo(px, y(v));
      else ctx.lineTo(px, y(v));
    });
    ctx.stroke();
    ctx.restore();
  }

  if (contact !== 'WAITING') {
    const ok = contact === 'OK';
    const text = ok ? 'Contact OK' : 'No Contact';
    const bw = 96;
    const bx = FRAME.left + plotW - bw - 8;
    const by = FRAME.top + 8;
    ctx.fillStyle = ok ? '#e6f4ea' : '#fdecea';
    ctx.beginPath();
    ctx.roundRect(bx, by, bw, 22, 11);
    ctx.fill();
    ctx.fillStyle = ok ? '#1f9e3a' : '#c62828';
    ctx.textAlign = 'center';
    ctx.fillText(text, bx + bw / 2, by + 15);
  }
}
