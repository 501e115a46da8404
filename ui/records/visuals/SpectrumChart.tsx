// The Nervous System Spectrum: a still curve over the bands' frequencies, redrawn on hover and resize.
import { useEffect, useMemo, useRef, useState } from 'react';
import { HoverTip } from '../reportCharts/ChartKit';
import type { SpectrumAnswer, SpectrumBand } from '../reportCharts/chartRecords';
import { bandAt, bandColour, spectrumCurve, validBands, valueAt, type SpectrumCurve } from './spectrumCurve';

const withAlpha = (hex: string, alpha: number) =>
  `rgba(${parseInt(hex.slice(1, 3), 16)}, ${parseInt(hex.slice(3, 5), 16)}, ${parseInt(hex.slice(5, 7), 16)}, ${alpha})`;

const M = { left: 60, right: 40, top: 70, bottom: 50 };

function drawSpectrum(ctx: CanvasRenderingContext2D, W: number, H: number, bands: SpectrumBand[], curve: SpectrumCurve, hoverF: number | null) {
  const pw = W - M.left - M.right;
  const ph = H - M.top - M.bottom;
  const xOf = (f: number) => M.left + ((f - curve.from) / (curve.to - curve.from || 1)) * pw;
  const yOf = (v: number) => M.top + ph - (v / curve.yTop) * ph;
  const base = M.top + ph;
  ctx.clearRect(0, 0, W, H);
  ctx.font = '11px Arial, sans-serif';
  ctx.textAlign = 'right';
  ctx.textBaseline = 'middle';
  for (let i = 0; i < 7; i++) {
    const v = (i / 6) * curve.yTop;
    const y = yOf(v);
    ctx.fillStyle = 'rgba(255, 255, 255, 0.12)';
    ctx.fillRect(M.left, Math.round(y), pw, 1);
    ctx.fillStyle = 'rgba(255, 255, 255, 0.7)';
    ctx.fillText(v.toFixed(3), M.left - 8, y);
  }
  const hovered = hoverF === null ? -1 : bandAt(bands, hoverF);
  bands.forEach((band, b) => {
    const colour = bandColour(band.name);
    const [lo, hi] = band.rangeHz;
    ctx.save();
    ctx.globalAlpha = hovered >= 0 && hovered !== b ? 0.45 : 1;
    ctx.beginPath();
    ctx.moveTo(xOf(lo), base);
    const steps: [number, number][] = [[lo, valueAt(curve, lo)]];
    for (let i = 0; i < curve.freqs.length; i++) if (curve.freqs[i] > lo && curve.freqs[i] < hi) steps.push([curve.freqs[i], curve.values[i]]);
    steps.push([hi, valueAt(curve, hi)]);
    for (const [f, v] of steps) ctx.lineTo(xOf(f), yOf(v));
    ctx.lineTo(xOf(hi), base);
    ctx.closePath();
    const fill = ctx.createLinearGradient(0, M.top, 0, base);
    fill.addColorStop(0, withAlpha(colour, 0.9));
    fill.addColorStop(1, withAlpha(colour, 0.5));
    ctx.fillStyle = fill;
    ctx.fill();
    ctx.globalAlpha = hovered >= 0 && hovered !== b ? 0.45 : 1;
    ctx.beginPath();
    steps.forEach(([f, v], i) => (i === 0 ? ctx.moveTo(xOf(f), yOf(v)) : ctx.lineTo(xOf(f), yOf(v))));
    ctx.strokeStyle = colour;
    ctx.lineWidth = 2;
    ctx.stroke();
    ctx.restore();
    // Percent over the band's middle, name under the axis.
    const mid = xOf((lo + hi) / 2);
    ctx.fillStyle = colour;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'bottom';
    ctx.font = `bold ${Math.max(16, Math.min(30, pw / 16))}px Arial`;
    ctx.fillText(`${band.percent}%`, mid, M.top - 8);
    ctx.font = 'bold 11px Arial, sans-serif';
    ctx.textBaseline = 'top';
    ctx.fillText(band.name, mid, base + 22);
  });
  ctx.strokeStyle = 'rgba(255, 255, 255, 0.4)';
  ctx.lineWidth = 2;
  ctx.beginPath();
  ctx.moveTo(M.left, M.top);
  ctx.lineTo(M.left, base);
  ctx.lineTo(M.left + pw, base);
  ctx.stroke();
  ctx.fillStyle = 'rgba(255, 255, 255, 0.7)';
  ctx.font = '11px Arial, sans-serif';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  for (const f of [0, 5, 10, 15, 20, 25, 30]) if (f >= curve.from && f <= curve.to) ctx.fillText(`${f} Hz`, xOf(f), base + 6);
  if (hoverF !== null) {
    const x = xOf(hoverF);
    ctx.save();
    ctx.setLineDash([4, 4]);
    ctx.strokeStyle = 'rgba(255, 255, 255, 0.6)';
    ctx.lineWidth = 1;
    ctx.beginPath();
    ctx.moveTo(x, M.top);
    ctx.lineTo(x, base);
    ctx.stroke();
    ctx.restore();
    ctx.beginPath();
    ctx.arc(x, yOf(valueAt(curve, hoverF)), 4.5, 0, 2 * Math.PI);
    ctx.fillStyle = hovered >= 0 ? bandColour(bands[hovered].name) : '#ffffff';
    ctx.fill();
    ctx.strokeStyle = '#ffffff';
    ctx.lineWidth = 2;
    ctx.stroke();
  }
}

export function SpectrumChart({ data, title = 'Nervous System Rhythms Spectrum' }: { data: SpectrumAnswer | null; title?: string }) {
  const bands = useMemo(() => validBands(data?.spectrum), [data]);
  const curve = useMemo(() => (bands.length > 0 ? spectrumCurve(bands) : null), [bands]);
  const frame = useRef<HTMLDivElement>(null);
  const canvas = useRef<HTMLCanvasElement>(null);
  const [hoverF, setHoverF] = useState<number | null>(null);
  const [tip, setTip] = useState<{ x: number; y: number; text: string } | null>(null);
  const [size, setSize] = useState({ w: 0, h: 0, ratio: 1 });

  useEffect(() => {
    const measure = () => {
      const box = frame.current;
      if (box) setSize({ w: box.clientWidth || 600, h: box.clientHeight || 300, ratio: window.devicePixelRatio || 1 });
    };
    measure();
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
  }, [curve]);

  useEffect(() => {
    const surface = canvas.current;
    if (!surface || !curve || size.w === 0) return;
    surface.width = Math.round(size.w * size.ratio);
    surface.height = Math.round(size.h * size.ratio);
    surface.style.width = `${size.w}px`;
    surface.style.height = `${size.h}px`;
    const ctx = surface.getContext('2d');
    if (!ctx) return;
    ctx.setTransform(size.ratio, 0, 0, size.ratio, 0, 0);
    drawSpectrum(ctx, size.w, size.h, bands, curve, hoverF);
  }, [bands, curve, size, hoverF]);

  if (!data || !curve) return <p className="report-chart-empty">No spectrum data available</p>;

  const onMove = (event: React.PointerEvent<HTMLCanvasElement>) => {
    const rect = event.currentTarget.getBoundingClientRect();
    const x = event.clientX - rect.left;
    const y = event.clientY - rect.top;
    const pw = size.w - M.left - M.right;
    if (x < M.left || x > M.left + pw || y < M.top || y > size.h - M.bottom) {
      setHoverF(null);
      setTip(null);
      return;
    }
    const f = curve.from + ((x - M.left) / pw) * (curve.to - curve.from);
    setHoverF(f);
    const b = bandAt(bands, f);
    const band = bands[b];
    setTip({ x, y, text: band ? `${band.name} ${band.percent}% (${band.rangeHz[0]}-${band.rangeHz[1]} Hz) · ${f.toFixed(1)} Hz` : `${f.toFixed(1)} Hz` });
  };

  return (
    <div className="spectrum-chart">
      <h4>{title}</h4>
      {data.meta?.disclaimer && <p className="report-chart-subtitle">{data.meta.disclaimer}</p>}
      <div className="visual-frame spectrum-frame" ref={frame}>
        <canvas
          ref={canvas}
          data-testid="spectrum-canvas"
          onPointerMove={onMove}
          onPointerLeave={() => {
            setHoverF(null);
            setTip(null);
          }}
        />
        <HoverTip at={tip}>{tip?.text}</HoverTip>
      </div>
      <div className="visual-cards">
        {bands.map((band) => (
          <div className="visual-card" key={band.name}>
            <span>{band.name}</span>
            <strong style={{ color: bandColour(band.name) }}>{`${band.percent}%`}</strong>
            <small>{`${band.rangeHz[0]}-${band.rangeHz[1]} Hz`}</small>
          </div>
        ))}
      </div>
      <div className="visual-legend">
        <h5>Rhythm Band Interpretation</h5>
        <p>
          <strong>Low Frequency Bands:</strong>
        </p>
        <ul>
          <li><strong>Delta (0-4Hz):</strong> Deep relaxation, recovery</li>
          <li><strong>Theta (4-8Hz):</strong> Meditation, creativity</li>
          <li><strong>Alpha (8-13Hz):</strong> Relaxed alertness, calm</li>
        </ul>
        <p>
          <strong>High Frequency Bands:</strong>
        </p>
        <ul>
          <li><strong>Beta (13-20Hz):</strong> Active thinking, focus</li>
          <li><strong>Gamma (20-30Hz):</strong> Peak concentration</li>
        </ul>
        <p>
          <strong>Note:</strong> This represents autonomic nervous system rhythm patterns derived from HRV analysis, not brain EEG activity. Higher percentages in specific bands indicate dominant autonomic states.
        </p>
      </div>
    </div>
  );
}
