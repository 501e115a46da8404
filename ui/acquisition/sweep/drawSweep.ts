// Canvas rendering of the sweep: grid, baseline, edge guides, three-pass glowing trace, head dot.
import { EcgPerfProfiler } from '../profiler/ecgPerfProfiler';
import type { SweepContext } from './sweepContext';
import type { SweepLayer } from './sweepLayer';
import type { Point, SweepModel } from './sweepModel';

export const TRACE_COLOR = '#2DFF7A';
export const GRID_COLOR = 'rgba(255, 255, 255, 0.08)';
export const BASELINE_COLOR = 'rgba(169, 179, 199, 0.18)';

export interface DrawOptions {
  width: number;
  height: number;
  variant: 'bare' | 'card';
  showBoundaryGuides: boolean;
  showsMessage: boolean;
  phase: string;
}

function line(ctx: SweepContext, x0: number, y0: number, x1: number, y1: number): void {
  ctx.beginPath();
  ctx.moveTo(x0, y0);
  ctx.lineTo(x1, y1);
  ctx.stroke();
}

function strokeSegments(ctx: SweepContext, segments: readonly Point[][], width: number, alpha: number, blur: number): void {
  ctx.lineWidth = width;
  ctx.globalAlpha = alpha;
  ctx.shadowBlur = blur;
  ctx.shadowColor = TRACE_COLOR;
  for (const seg of segments) {
    if (seg.length === 0) continue;
    ctx.beginPath();
    ctx.moveTo(seg[0].x, seg[0].y);
    for (let i = 1; i < seg.length; i++) ctx.lineTo(seg[i].x, seg[i].y);
    ctx.stroke();
  }
}

/** The trace's three strokes of each segment: two glowing passes, then the line itself. */
function strokeTrace(ctx: SweepContext, segments: readonly Point[][]): void {
  ctx.strokeStyle = TRACE_COLOR;
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  EcgPerfProfiler.sectionTimer('ecg.draw.glow', () => {
    strokeSegments(ctx, segments, 10, 0.1, 12);
    strokeSegments(ctx, segments, 6, 0.22, 8);
  });
  strokeSegments(ctx, segments, 2, 1, 0);
  ctx.globalAlpha = 1;
  ctx.shadowBlur = 0;
}

/**
 * Draws in CSS pixels; the caller sized the backing store to width × height × device pixel ratio.
 * With a layer, the finished segments come from it and only the one being written is stroked.
 */
export function drawSweep(ctx: SweepContext, model: SweepModel, o: DrawOptions, dpr: number, layer?: SweepLayer): void {
  EcgPerfProfiler.sectionTimer('ecg.draw', () => {
    const { width: w, height: h } = o;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, w * dpr, h * dpr);
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.save();
    ctx.globalAlpha = 1;
    ctx.shadowBlur = 0;
    ctx.lineWidth = 1;

    if (o.variant === 'card' && !o.showsMessage && model.hasSegments()) {
      ctx.strokeStyle = GRID_COLOR;
      ctx.setLineDash([3, 3]);
      for (let i = 1; i <= 5; i++) line(ctx, (w * i) / 6, 0, (w * i) / 6, h);
      for (let i = 1; i <= 3; i++) line(ctx, 0, (h * i) / 4, w, (h * i) / 4);
      ctx.setLineDash([]);
    }
    ctx.strokeStyle = BASELINE_COLOR;
    line(ctx, 0, h / 2, w, h / 2);

    if (o.showBoundaryGuides) {
      const g = ctx.createLinearGradient(0, 0, 0, h);
      g.addColorStop(0, 'rgba(169, 179, 199, 0)');
      g.addColorStop(0.18, 'rgba(169, 179, 199, 0.1)');
      g.addColorStop(0.5, 'rgba(169, 179, 199, 0.28)');
      g.addColorStop(0.82, 'rgba(169, 179, 199, 0.1)');
      g.addColorStop(1, 'rgba(169, 179, 199, 0)');
      ctx.strokeStyle = g;
      line(ctx, 0.5, 0, 0.5, h);
      line(ctx, w - 0.5, 0, w - 0.5, h);
    }

    if (model.hasSegments()) {
      // Segments before the one last written are finished.
      const finished = Math.max(0, model.lastSegment);
      const backing = { width: Math.round(w * dpr), height: Math.round(h * dpr), dpr };
      const onLayer = layer ? layer.sync(model.segments, finished, backing, strokeTrace) : 0;
      const image = layer?.image;
      if (onLayer > 0 && image) {
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.drawImage(image, 0, 0);
        ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
      }
      strokeTrace(ctx, onLayer > 0 ? model.segments.slice(onLayer) : model.segments);

      const head = model.lastPoint;
      if (o.phase === 'scanning' && head) {
        ctx.fillStyle = TRACE_COLOR;
        ctx.globalAlpha = 0.28;
        ctx.shadowBlur = 14;
        ctx.shadowColor = TRACE_COLOR;
        ctx.beginPath();
        ctx.arc(head.x, head.y, 8, 0, 2 * Math.PI);
        ctx.fill();
        ctx.globalAlpha = 1;
        ctx.shadowBlur = 0;
        ctx.beginPath();
        ctx.arc(head.x, head.y, 3, 0, 2 * Math.PI);
        ctx.fill();
      }
    }
    ctx.restore();
  });
}
