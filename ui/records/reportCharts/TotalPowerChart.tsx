// "Total Power" ring and the "Vegetative Balance Index" scale, both from the raw metrics.
import { arc } from 'd3-shape';
import { readLenientNumber } from '../reports/lenientNumber';
import { ChartCard, fixed, RangeIndicator } from './ChartKit';
import { deriveIndices, RANGES, rangeState, type Metrics } from './derivedIndices';

const thousands = (value: number) => Math.round(value).toLocaleString('en-US');

export interface PowerBand {
  label: string;
  colour: string;
  percent: number;
}

const BANDS: [label: string, colour: string, key: string][] = [
  ['LF / Primary Symp. NS', '#FFD426', 'lf_percent'],
  ['VLF / Secondary Neuro-Hormonal Backup System', '#FF453A', 'vlf_percent'],
  ['HF / Primary ParaSymp. NS', '#34C759', 'hf_percent'],
];

export function powerBands(metrics: Metrics | null): PowerBand[] {
  return BANDS.flatMap(([label, colour, key]) => {
    const percent = metrics ? readLenientNumber(metrics[key]) : undefined;
    return percent === undefined ? [] : [{ label, colour, percent }];
  });
}

/** Ring segments clockwise from the top; a whole ring stops just short of a full turn so it still draws. */
export function ringSegments(bands: PowerBand[]): { band: PowerBand; path: string }[] {
  const sum = bands.reduce((s, b) => s + b.percent, 0);
  const shape = arc<{ startAngle: number; endAngle: number }>().innerRadius(58).outerRadius(100);
  let from = 0;
  return bands.map((band) => {
    const fraction = sum > 0 ? band.percent / sum : 0;
    const to = Math.min(from + fraction, 0.9999);
    // d3's angles run clockwise from twelve o'clock already.
    const path = shape({ startAngle: 2 * Math.PI * from, endAngle: 2 * Math.PI * to }) ?? '';
    from += fraction;
    return { band, path };
  });
}

const POWER_INFO = [
  'Total power is the overall magnitude of heart rhythm variability, expressed in ms². It equals the variance of the R-R series, and is split across three frequency bands whose proportions describe which regulatory system is currently dominant.',
  'LF reflects the primary sympathetic nervous system, HF the primary parasympathetic nervous system, and VLF the slower neuro-hormonal backup system.',
  'A reduced total power alongside VLF predominance suggests the body is leaning on its backup regulatory reserves rather than on fast autonomic control.',
];

export function TotalPowerChart({ metrics }: { metrics: Metrics | null }) {
  const { totalPower } = deriveIndices(metrics, null);
  const bands = powerBands(metrics);
  return (
    <ChartCard title="Total Power" info={POWER_INFO.map((p) => <p key={p}>{p}</p>)}>
      <RangeIndicator range={RANGES.totalPower} value={totalPower} text={totalPower === undefined ? '' : thousands(totalPower)} unit="ms²" />
      {bands.length === 0 ? (
        <p className="report-chart-empty">No spectral data available for this session.</p>
      ) : (
        <div className="total-power">
          <svg viewBox="0 0 260 260" role="img" aria-label="Total power ring" className="total-power-ring">
            <g transform="translate(130 130)" opacity={0.9}>
              {ringSegments(bands).map(({ band, path }) => (
                <path key={band.label} d={path} fill={band.colour}>
                  <title>{`${band.label}: ${band.percent.toFixed(1)}%`}</title>
                </path>
              ))}
            </g>
            <text x={130} y={130} textAnchor="middle" fontSize="22" fontWeight="700" fill="currentColor">
              {totalPower === undefined ? 'N/A' : thousands(totalPower)}
            </text>
            <text x={130} y={152} textAnchor="middle" fontSize="12" fill="currentColor">
              ms²
            </text>
          </svg>
          <ul className="total-power-legend">
            {bands.map((band) => (
              <li key={band.label}>
                <span className="details-dot" style={{ background: band.colour }} aria-hidden="true" />
                <span>{band.label}</span>
                <strong>{`${Math.round(band.percent)}%`}</strong>
                {totalPower !== undefined && <small>{`${thousands((band.percent / 100) * totalPower)} ms²`}</small>}
              </li>
            ))}
          </ul>
        </div>
      )}
    </ChartCard>
  );
}

const VBI_INFO = [
  'The vegetative balance index (AMo / MxDMn) weighs sympathetic activity against the total variability window. Higher values indicate a shift toward sympathetic dominance and a narrower adaptability window; lower values indicate parasympathetic predominance.',
  'The supporting indices below describe the same rhythm from other angles: VFR is the vegetative rhythm indicator, RPAP the adequacy of regulation processes, and TI the tension index.',
];

const SCALE_END = 260;

export function VegetativeBalanceChart({ metrics }: { metrics: Metrics | null }) {
  const derived = deriveIndices(metrics, null);
  const state = rangeState(derived.vbi, RANGES.vbi);
  const at = (v: number) => `${(Math.min(v, SCALE_END) / SCALE_END) * 100}%`;
  return (
    <ChartCard title="Vegetative Balance Index" info={VBI_INFO.map((p) => <p key={p}>{p}</p>)}>
      <RangeIndicator range={RANGES.vbi} value={derived.vbi} text={fixed(derived.vbi, 1) ?? ''} unit="c.u." />
      <div className="vbi-scale" data-testid="vbi-scale">
        <div className="vbi-normal" style={{ left: at(35), width: `calc(${at(145)} - ${at(35)})`, background: '#34C75933' }} />
        {derived.vbi !== undefined && <div className="vbi-marker" style={{ left: at(Math.max(0, derived.vbi)), background: state.colour }} />}
      </div>
      <div className="vbi-labels">
        <span>0</span>
        <span>normal 35–145</span>
        <span>260+</span>
      </div>
      <dl className="report-chart-rows">
        {(
          [
            ['VFR', 'Vegetative rhythm', derived.vfr],
            ['RPAP', 'Regulation adequacy', derived.rpap],
            ['TI', 'Tension index', derived.ti],
          ] as const
        ).map(([name, meaning, value]) => (
          <div key={name}>
            <dt>
              {name} <small>{meaning}</small>
            </dt>
            <dd>{fixed(value, 1, ' c.u.') ?? 'N/A'}</dd>
          </div>
        ))}
      </dl>
    </ChartCard>
  );
}

