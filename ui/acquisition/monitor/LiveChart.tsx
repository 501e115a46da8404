// A small line or area chart drawn as one SVG that lives as long as the card: each tick changes
// the attributes of the same elements. Charts that tear their drawing down and build it again on
// every change leave the card blank on screen for frames at a time while a scan keeps the page busy.
import { useEffect, useRef, useState, type PointerEvent } from 'react';
import { labelStride, pointX, valueY, type ValueAxis } from './liveChartScale';

export interface LiveSeries {
  name: string;
  color: string;
  values: readonly number[];
}

export interface LiveChartProps {
  /** The picture's accessible name. */
  label: string;
  labels: readonly string[];
  series: readonly LiveSeries[];
  axis: ValueAxis;
  area?: boolean;
  markers?: boolean;
  legend?: boolean;
  /** A value as the tooltip writes it. */
  formatValue: (value: number) => string;
}

const HEIGHT = 220;
const PAD = { left: 48, right: 16, top: 12, bottom: 28 };
const LABEL_GAP = 44;

function useWidth(fallback: number) {
  const host = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(fallback);
  useEffect(() => {
    const element = host.current;
    if (!element) return;
    const measure = () => setWidth(element.clientWidth || fallback);
    measure();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(element);
    return () => observer?.disconnect();
  }, [fallback]);
  return { host, width };
}

export function LiveChart({ label, labels, series, axis, area = false, markers = false, legend = false, formatValue }: LiveChartProps) {
  const { host, width } = useWidth(640);
  const [hover, setHover] = useState<number | null>(null);
  const plotWidth = Math.max(40, width - PAD.left - PAD.right);
  const plotHeight = HEIGHT - PAD.top - PAD.bottom;
  const bottom = PAD.top + plotHeight;
  const count = labels.length;
  const x = (i: number) => pointX(i, count, PAD.left, plotWidth);
  const y = (v: number) => valueY(v, axis, PAD.top, plotHeight);
  const stride = labelStride(count, plotWidth, LABEL_GAP);
  const shown = hover !== null && hover < count ? hover : null;

  const onMove = (event: PointerEvent<SVGSVGElement>) => {
    if (count === 0) return;
    const left = event.currentTarget.getBoundingClientRect().left;
    const at = count <= 1 ? 0 : Math.round(((event.clientX - left - PAD.left) / plotWidth) * (count - 1));
    setHover(Math.min(count - 1, Math.max(0, at)));
  };

  return (
    <div ref={host} className="live-chart">
      <svg role="img" aria-label={label} width={width} height={HEIGHT} onPointerMove={onMove} onPointerLeave={() => setHover(null)}>
        {axis.ticks.map((tick) => (
          <g key={tick} className="live-chart-tick">
            <line x1={PAD.left} x2={PAD.left + plotWidth} y1={y(tick)} y2={y(tick)} />
            <text x={PAD.left - 8} y={y(tick) + 4} textAnchor="end">
              {tick}
            </text>
          </g>
        ))}
        {labels.map((text, i) =>
          i % stride === 0 || i === count - 1 ? (
            <text key={i} className="live-chart-label" x={x(i)} y={bottom + 18} textAnchor="middle">
              {text}
            </text>
          ) : null,
        )}
        {series.map((s) => {
          const points = s.values.map((v, i) => `${x(i)},${y(v)}`);
          const line = points.length ? `M${points.join(' L')}` : '';
          return (
            <g key={s.name} data-series={s.name}>
              {area && points.length > 1 ? <path d={`${line} L${x(points.length - 1)},${bottom} L${x(0)},${bottom} Z`} fill={s.color} fillOpacity={0.15} /> : null}
              <path d={line} fill="none" stroke={s.color} strokeWidth={2} strokeLinejoin="round" />
              {markers ? s.values.map((v, i) => <circle key={i} cx={x(i)} cy={y(v)} r={3} fill={s.color} />) : null}
            </g>
          );
        })}
        {shown !== null ? <line className="live-chart-guide" x1={x(shown)} x2={x(shown)} y1={PAD.top} y2={bottom} /> : null}
      </svg>
      {shown !== null ? (
        <div className="live-chart-tip" role="tooltip" style={{ left: Math.min(x(shown) + 12, Math.max(0, width - 160)), top: PAD.top }}>
          <strong>{labels[shown]}</strong>
          {series.map((s) => (
            <span key={s.name}>
              <i style={{ background: s.color }} aria-hidden="true" /> {s.name}: {formatValue(s.values[shown])}
            </span>
          ))}
        </div>
      ) : null}
      {legend ? (
        <div className="live-chart-legend">
          {series.map((s) => (
            <span key={s.name}>
              <i style={{ background: s.color }} aria-hidden="true" /> {s.name}
            </span>
          ))}
        </div>
      ) : null}
    </div>
  );
}
