// "Scattergram": successive RR pairs from the service, outliers marked and kept out of the axes.
import { readLenientNumber } from '../reports/lenientNumber';
import { ChartCard, fixed, MetricRows, RangeIndicator, whole } from './ChartKit';
import type { ScatterAnswer, ScatterPoint } from './chartRecords';
import { deriveIndices, outlierFlags, RANGES, readHistogram, scatterAxis, type Metrics } from './derivedIndices';

const INFO = [
  'The RR scatterogram is a two-dimensional display of heart rhythm that allows you to identify irregular heart rhythms. The abscissa axis shows the value of the R-Ri interval in seconds, and the ordinate axis shows the value of the RRi+1 interval in seconds.',
  'A uniform cloud will indicate a balanced state of the autonomic nervous system. The density of the scattergram cloud and its displacement from the center to the lower left corner indicates the predominance of the sympathetic division of the autonomic nervous system. On the contrary, a significant spread of scatterogram points and its shift to the right indicate the predominance of the influence of the vagus nerve on the sinus node.',
  'The vegetative index of the heart rhythm summarises the cloud: values below the normal band point to reduced variability, values above it to excessive dispersion. SD1 and SD2 describe the cloud\u2019s short and long axes.',
];

export function scatterPoints(answer: ScatterAnswer | null): ScatterPoint[] {
  const list = Array.isArray(answer?.scatter) ? answer.scatter : [];
  return list
    .map((p) => ({ x: readLenientNumber(p?.x), y: readLenientNumber(p?.y) }))
    .filter((p): p is ScatterPoint => p.x !== undefined && p.y !== undefined);
}

export const OUTLIER_FILL = 'rgba(255, 176, 32, 0.85)';
export const POINT_FILL = 'rgba(255, 99, 99, 0.75)';

export function ScattergramChart({ answer, metrics }: { answer: ScatterAnswer | null; metrics: Metrics | null }) {
  const points = scatterPoints(answer);
  const outliers = outlierFlags(points);
  const derived = deriveIndices(metrics, readHistogram(metrics?.rr_histogram));
  const read = (key: string) => (metrics ? readLenientNumber(metrics[key]) : undefined);
  const axis = points.length > 0 ? scatterAxis(points, outliers) : { min: 0, max: 1 };
  const spread = axis.max - axis.min || 1;
  const xOf = (v: number) => 56 + ((v - axis.min) / spread) * (540 - 56);
  const yOf = (v: number) => 520 - ((v - axis.min) / spread) * (520 - 20);
  const digits = spread < 0.05 ? 3 : 2;
  const vi = readLenientNumber(answer?.vegetativeIndex);
  return (
    <ChartCard title="Scattergram" info={INFO.map((p) => <p key={p}>{p}</p>)}>
      <RangeIndicator label="Vegetative Index of Heart Rhythm" range={RANGES.vegetativeIndex} value={vi} text={fixed(vi, 2) ?? ''} unit="" />
      {points.length === 0 ? (
        <p className="report-chart-empty">No scattergram data available for this session.</p>
      ) : (
        <div className="report-chart-plot">
          <svg viewBox="0 0 560 560" role="img" aria-label="RR scattergram">
            {Array.from({ length: 6 }, (_, i) => {
              const v = axis.min + (i / 5) * spread;
              return (
                <g key={i}>
                  <text x={xOf(v)} y={540} textAnchor="middle" fontSize="11" fill="currentColor">{`${v.toFixed(digits)} s`}</text>
                  <text x={50} y={yOf(v) + 4} textAnchor="end" fontSize="11" fill="currentColor">{`${v.toFixed(digits)} s`}</text>
                </g>
              );
            })}
            <line x1={xOf(axis.min)} y1={yOf(axis.min)} x2={xOf(axis.max)} y2={yOf(axis.max)} stroke="rgba(255, 255, 255, 0.55)" />
            {points.map((p, i) => (
              <circle key={i} cx={xOf(p.x)} cy={yOf(p.y)} r={4} fill={outliers[i] ? OUTLIER_FILL : POINT_FILL} data-outlier={outliers[i] ? 'true' : 'false'}>
                <title>{`RRi ${p.x} s, RRi+1 ${p.y} s`}</title>
              </circle>
            ))}
          </svg>
        </div>
      )}
      <MetricRows
        rows={[
          ['RRNN', whole(read('rrnn'), ' ms')],
          ['SDNN', fixed(read('sdnn'), 1, ' ms')],
          ['RMSSD', fixed(read('rmssd'), 1, ' ms')],
          ['CV', fixed(read('cv'), 1, ' %')],
          ['NN50', derived.nn50 === undefined ? null : `${derived.nn50} pairs`],
          ['pNN50', fixed(read('pnn50'), 1, ' %')],
          ['SD1', fixed(derived.sd1, 1, ' ms')],
          ['SD2', fixed(derived.sd2, 1, ' ms')],
          ['SD1/SD2', fixed(derived.sd1sd2, 2)],
        ]}
      />
    </ChartCard>
  );
}
