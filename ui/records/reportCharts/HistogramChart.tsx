// "Histogram": the session's RR histogram as bars over seconds, with the tension index and its neighbours.
import { useState, type MouseEvent } from 'react';
import { readLenientNumber } from '../reports/lenientNumber';
import { ChartCard, fixed, HoverTip, MetricRows, RangeIndicator, whole } from './ChartKit';
import { axisTop, deriveIndices, RANGES, readHistogram, type Metrics } from './derivedIndices';

const INFO = [
  'The R-R histogram is a diagram of the distribution of R-R intervals by duration. The abscissa axis shows the duration of the R-R intervals, and the ordinate axis shows the number of R-R intervals falling within the corresponding range. The histogram step is 0.04 seconds.',
  'The state of vegetative equilibrium is characterized by the central arrangement of the columns of the diagram with the localization of the highest column (mode) in the range of 0.7–1.0 s. In the case of the predominant influence of the sympathetic part of the autonomic nervous system, a significant shift to the left and a narrowing of the base of the histogram are characteristic. With parasympathetic influence, the opposite effect is observed.',
];

export interface Bin {
  start: number;
  end: number;
  count: number;
}

export function binsOf(value: unknown): Bin[] {
  const histogram = readHistogram(value);
  if (!histogram || histogram.binEdges.length < 2) return [];
  const bins: Bin[] = [];
  for (let i = 0; i < histogram.counts.length && i + 1 < histogram.binEdges.length; i++) {
    const start = histogram.binEdges[i] / 1000;
    const end = histogram.binEdges[i + 1] / 1000;
    if (Number.isFinite(start) && Number.isFinite(end)) bins.push({ start, end, count: histogram.counts[i] });
  }
  return bins;
}

/** The five grid labels: rounded quarters of the axis top. */
export const gridLabels = (top: number) => [0, 0.25, 0.5, 0.75, 1].map((f) => Math.round(f * top));

const X0 = 40;
const X1 = 704;
const Y0 = 292;
const Y1 = 16;

export function HistogramChart({ metrics }: { metrics: Metrics | null }) {
  const [hover, setHover] = useState<{ index: number; x: number; y: number } | null>(null);
  const bins = binsOf(metrics?.rr_histogram);
  const histogram = readHistogram(metrics?.rr_histogram);
  const derived = deriveIndices(metrics, histogram);
  const read = (key: string) => (metrics ? readLenientNumber(metrics[key]) : undefined);
  const total = bins.reduce((s, b) => s + b.count, 0);
  const top = axisTop(Math.max(0, ...bins.map((b) => b.count)));
  const start = bins[0]?.start ?? 0;
  const end = bins[bins.length - 1]?.end ?? 1;
  const span = Math.max(end - start, 1e-6);
  const xOf = (s: number) => X0 + ((s - start) / span) * (X1 - X0);
  const yOf = (c: number) => Y0 - (c / top) * (Y0 - Y1);
  const move = (index: number) => (event: MouseEvent) => {
    const frame = (event.currentTarget as SVGElement).closest('.report-chart-plot')?.getBoundingClientRect();
    setHover({ index, x: event.clientX - (frame?.left ?? 0), y: event.clientY - (frame?.top ?? 0) });
  };
  const hovered = hover ? bins[hover.index] : null;

  return (
    <ChartCard title="Histogram" info={INFO.map((p) => <p key={p}>{p}</p>)}>
      <RangeIndicator label="Tension Index" range={RANGES.ti} value={derived.ti} text={whole(derived.ti) ?? ''} unit="c.u." />
      {bins.length === 0 ? (
        <p className="report-chart-empty">No RR histogram data available for this session.</p>
      ) : (
        <div className="report-chart-plot">
          <svg viewBox="0 0 720 320" role="img" aria-label="RR histogram" onMouseLeave={() => setHover(null)}>
            {gridLabels(top).map((label, i) => {
              const y = yOf((i / 4) * top);
              return (
                <g key={`h${i}`}>
                  <line x1={X0} x2={X1} y1={y} y2={y} stroke="rgba(255,255,255,0.12)" />
                  <text x={X0 - 6} y={y + 4} textAnchor="end" fontSize="11" fill="currentColor">
                    {label}
                  </text>
                </g>
              );
            })}
            {Array.from({ length: 7 }, (_, i) => {
              const s = start + (i / 6) * span;
              const x = xOf(s);
              return (
                <g key={`v${i}`}>
                  <line x1={x} x2={x} y1={Y1} y2={Y0} stroke="rgba(255,255,255,0.12)" />
                  <text x={x} y={Y0 + 18} textAnchor="middle" fontSize="11" fill="currentColor">
                    {s.toFixed(2)}
                  </text>
                </g>
              );
            })}
            {bins.map((bin, i) => {
              const x = xOf(bin.start);
              const width = Math.max(1, xOf(bin.end) - x - 1);
              const y = yOf(bin.count);
              const active = hover?.index === i;
              return (
                <g key={i} onMouseMove={move(i)} data-testid="histogram-bin">
                  <rect x={x} y={Y1} width={Math.max(1, xOf(bin.end) - x)} height={Y0 - Y1} fill="transparent" />
                  <rect x={x} y={y} width={width} height={Y0 - y} fill={active ? '#f8837d' : '#f2a29e'} opacity={hover && !active ? 0.55 : 1} />
                  {active && (
                    <text x={x + width / 2} y={Math.max(28, y - 6)} textAnchor="middle" fontSize="12" fill="currentColor">
                      {bin.count}
                    </text>
                  )}
                </g>
              );
            })}
          </svg>
          <HoverTip at={hovered ? hover : null}>
            {hovered && (
              <>
                <div>{`${hovered.start.toFixed(2)}–${hovered.end.toFixed(2)} s`}</div>
                <div>{`${hovered.count} intervals (${total > 0 ? ((hovered.count / total) * 100).toFixed(1) : '0.0'}%)`}</div>
              </>
            )}
          </HoverTip>
        </div>
      )}
      <MetricRows
        rows={[
          ['VBI', fixed(derived.vbi, 1, ' c.u.')],
          ['VFR', fixed(derived.vfr, 1, ' c.u.')],
          ['RPAP', fixed(derived.rpap, 1, ' c.u.')],
          ['VR', whole(read('vr'), ' ms')],
          ['TI', whole(derived.ti, ' c.u.')],
          ['Mo', fixed(read('mo'), 1, ' ms')],
          ['AMo', fixed(read('amo'), 2, ' %')],
          ['HRVind', fixed(derived.hrvInd, 0, ' c.u.')],
        ]}
      />
    </ChartCard>
  );
}
