// The Psycho-emotional Spline Map: an interpolated field inside an ellipse, warped over time.
import { useEffect, useMemo, useRef, useState } from 'react';
import { HoverTip } from '../reportCharts/ChartKit';
import type { PsychoAnswer } from '../reportCharts/chartRecords';
import { prefersReducedMotion, startLoop } from './animationLoop';
import { buildGrid, fieldAt, geometry, makeField, paletteCss, psychoBand, PSYCHO_BANDS, renderFrame, STOP_COLOURS } from './splineField';

export interface SplineMapProps {
  data: PsychoAnswer | null;
  title?: string;
}

const NOTE =
  'The index sets the dominant band of the field. High values render as a smooth, uniform blue map; as the index drops the field fragments into contrasting green, yellow and red regions, and the lowest band collapses into dark cores of concentrated tension.';

export function SplineMap({ data, title = 'Spline-Map of Psycho-emotional Activity' }: SplineMapProps) {
  const frame = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const [tip, setTip] = useState<{ x: number; y: number; text: string } | null>(null);
  const built = useMemo(() => (data ? buildGrid(data.heatmap) : null), [data]);
  const field = useMemo(() => (built && data ? makeField(built.grid, data.psychoEmotionalIndex) : null), [built, data]);
  const index = Math.min(100, Math.max(0, data?.psychoEmotionalIndex ?? 0));
  const indexPercent = Math.round(index);
  // The band of the index itself, not of its rounded text: 82.6 shows "83" yet lies below 83.
  const band = psychoBand(index);

  useEffect(() => {
    const surface = canvas.current;
    const box = frame.current;
    if (!surface || !box || !field) return;
    const ctx = surface.getContext('2d');
    if (!ctx) return;
    const reduced = prefersReducedMotion();
    const small = document.createElement('canvas');
    const smallCtx = small.getContext('2d');
    let image: ImageData | null = null;
    let geo = geometry(1, 1);
    let pointer: { n: number; s: number } | null = null;
    let W = 0;
    let H = 0;

    const resize = () => {
      const ratio = window.devicePixelRatio || 1;
      W = box.clientWidth || 600;
      H = box.clientHeight || 500;
      surface.width = Math.round(W * ratio);
      surface.height = Math.round(H * ratio);
      surface.style.width = `${W}px`;
      surface.style.height = `${H}px`;
      ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
      geo = geometry(W, H);
      if (!image || image.width !== geo.imageW || image.height !== geo.imageH) {
        small.width = geo.imageW;
        small.height = geo.imageH;
        image = smallCtx ? smallCtx.createImageData(geo.imageW, geo.imageH) : null;
      }
    };

    const draw = (t: number) => {
      if (!image || !smallCtx) return;
      ctx.clearRect(0, 0, W, H);
      renderFrame(image, field, t, reduced ? null : pointer);
      smallCtx.putImageData(image, 0, 0);
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'high';
      ctx.drawImage(small, geo.cx - geo.rx, geo.cy - geo.ry, 2 * geo.rx, 2 * geo.ry);
      // Outline with a glow whose hue turns with time.
      ctx.save();
      ctx.beginPath();
      ctx.ellipse(geo.cx, geo.cy, geo.rx, geo.ry, 0, 0, 2 * Math.PI);
      ctx.strokeStyle = 'rgba(255, 255, 255, 0.25)';
      ctx.lineWidth = 2;
      ctx.shadowColor = `hsla(${(30 * t) % 360}, 85%, 60%, 0.45)`;
      ctx.shadowBlur = 22;
      ctx.stroke();
      ctx.restore();
      // Index badge.
      ctx.beginPath();
      ctx.arc(90, 40, 35, 0, 2 * Math.PI);
      ctx.fillStyle = 'rgba(255, 255, 255, 0.08)';
      ctx.fill();
      ctx.lineWidth = 4;
      ctx.strokeStyle = paletteCss(field.index);
      ctx.stroke();
      ctx.fillStyle = '#fff';
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.font = 'bold 24px Arial, sans-serif';
      ctx.fillText(String(indexPercent), 90, 40);
      ctx.textAlign = 'left';
      ctx.font = '12px Arial, sans-serif';
      ctx.fillText('psychoemotional state index', 135, 32);
      ctx.font = 'bold 13px Arial, sans-serif';
      ctx.fillText(band.label, 135, 50);
      // Legend bar.
      const lw = Math.min(300, W - 80);
      const lx = (W - lw) / 2;
      const ly = H - 40 - 15;
      const gradient = ctx.createLinearGradient(lx, 0, lx + lw, 0);
      STOP_COLOURS.forEach((c, i) => gradient.addColorStop(i / (STOP_COLOURS.length - 1), c));
      ctx.fillStyle = gradient;
      ctx.fillRect(lx, ly, lw, 15);
      ctx.fillStyle = 'rgba(255, 255, 255, 0.8)';
      for (const tick of [0.17, 0.33, 0.5, 0.66, 0.83]) ctx.fillRect(lx + tick * lw - 0.5, ly, 1, 15);
      const mx = lx + field.index * lw;
      ctx.beginPath();
      ctx.moveTo(mx, ly - 2);
      ctx.lineTo(mx - 6, ly - 10);
      ctx.lineTo(mx + 6, ly - 10);
      ctx.closePath();
      ctx.fillStyle = '#fff';
      ctx.fill();
      ctx.font = '11px Arial, sans-serif';
      ctx.textBaseline = 'top';
      ctx.textAlign = 'left';
      ctx.fillText('0%', lx, ly + 19);
      ctx.textAlign = 'right';
      ctx.fillText('100%', lx + lw, ly + 19);
    };

    resize();
    let stop = startLoop(draw, reduced);
    const onResize = () => {
      resize();
      if (reduced) draw(0);
    };
    const onMove = (event: PointerEvent) => {
      const rect = surface.getBoundingClientRect();
      const x = event.clientX - rect.left;
      const y = event.clientY - rect.top;
      const n = (x - geo.cx) / geo.rx;
      const s = (y - geo.cy) / geo.ry;
      if (n * n + s * s <= 1) {
        pointer = { n, s };
        const value = Math.round(Math.min(1, Math.max(0, fieldAt(field, (n + 1) / 2, (s + 1) / 2))) * 100);
        setTip({ x, y, text: `${value}% — ${psychoBand(value).label}` });
      } else {
        pointer = null;
        setTip(null);
      }
    };
    const onLeave = () => {
      pointer = null;
      setTip(null);
    };
    window.addEventListener('resize', onResize);
    surface.addEventListener('pointermove', onMove);
    surface.addEventListener('pointerleave', onLeave);
    return () => {
      stop();
      stop = () => undefined;
      window.removeEventListener('resize', onResize);
      surface.removeEventListener('pointermove', onMove);
      surface.removeEventListener('pointerleave', onLeave);
    };
  }, [field, indexPercent, band.label]);

  if (!data) return <p className="report-chart-empty">No psycho-emotional data available</p>;
  return (
    <div className="spline-map">
      <h4>{title}</h4>
      <div className="visual-frame spline-map-frame" ref={frame}>
        <canvas ref={canvas} data-testid="spline-map-canvas" />
        <HoverTip at={tip}>{tip?.text}</HoverTip>
      </div>
      <div className="visual-cards">
        <div className="visual-card">
          <span>Psychoemotional State Index</span>
          <strong>
            <span className="details-dot" style={{ background: paletteCss(field?.index ?? 0) }} aria-hidden="true" />
            {`${indexPercent}%`}
          </strong>
          <small>{band.label}</small>
        </div>
        <div className="visual-card">
          <span>Heatmap Resolution</span>
          <strong>21×21</strong>
          <small>{`${built?.valued ?? 0} data points`}</small>
        </div>
        <div className="visual-card">
          <span>Activity Range</span>
          <strong>{data.scale?.legend ?? ''}</strong>
          <small>Full spectrum mapping</small>
        </div>
      </div>
      <div className="visual-legend">
        <h5>Spline-Map Interpretation</h5>
        <ul>
          {PSYCHO_BANDS.map((b) => (
            <li key={b.label} className={b.label === band.label ? 'current' : undefined}>
              <span className="details-dot" style={{ background: paletteCss(b.position) }} aria-hidden="true" />
              {b.label} <small>{b.range}</small>
            </li>
          ))}
        </ul>
        <p>
          <strong>Note:</strong> {NOTE}
        </p>
      </div>
    </div>
  );
}
