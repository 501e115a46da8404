// The six headline figures, each with its change against the previous period and a trend line.
import { ABSENT } from '../common/format';
import type { DashboardOverview, Metric } from './dashboardRecords';
import { ACCENT, GREEN, MUTED, changeText, minutesText, sparkPoints } from './dashboardText';

function Spark({ values, color }: { values: number[]; color: string }) {
  const points = sparkPoints(values);
  if (points.length === 0) return <svg width={68} height={26} aria-hidden="true" />;
  const last = points[points.length - 1];
  return (
    <svg width={68} height={26} viewBox="0 0 68 26" aria-hidden="true" data-testid="spark">
      <polyline points={points.map((p) => `${p.x},${p.y}`).join(' ')} fill="none" stroke={color} strokeWidth={1.5} />
      <circle cx={last.x} cy={last.y} r={2} fill={color} />
    </svg>
  );
}

const TONE_CLASS = { none: 'dash-change-none', flat: 'dash-change-flat', good: 'dash-change-good', bad: 'dash-change-bad' } as const;

function Tile({ label, metric, value, values, color, lowerIsBetter }: { label: string; metric: Metric; value: string; values: number[]; color: string; lowerIsBetter?: boolean }) {
  const change = changeText(metric, lowerIsBetter);
  return (
    <div className="records-card dash-tile" data-testid="headline-tile" aria-label={label}>
      <span className="dash-tile-label">{label}</span>
      <strong className="dash-tile-value">{value}</strong>
      <span className="dash-tile-change">
        <span className={TONE_CLASS[change.tone]} data-tone={change.tone}>
          {change.text}
        </span>
        {change.tone === 'none' ? null : <span className="dash-note"> vs prev</span>}
      </span>
      <Spark values={values} color={color} />
    </div>
  );
}

const plain = (v: number | null) => (v === null || v === undefined ? ABSENT : String(v));

export function HeadlineTiles({ overview }: { overview: DashboardOverview }) {
  const s = overview.summary;
  const counts = overview.trend.map((b) => b.scans);
  const scores = overview.trend.map((b) => b.avgScore).filter((v): v is number => typeof v === 'number');
  return (
    <div className="dash-tiles">
      <Tile label="Scans" metric={s.scans} value={plain(s.scans.value)} values={counts} color={ACCENT} />
      <Tile label="Patients seen" metric={s.patients} value={plain(s.patients.value)} values={counts} color={ACCENT} />
      <Tile label="Avg VYQ score" metric={s.avgVyqScore} value={plain(s.avgVyqScore.value)} values={scores} color={GREEN} />
      <Tile label="Avg scan length" metric={s.avgScanSeconds} value={minutesText(s.avgScanSeconds.value)} values={scores} color={MUTED} lowerIsBetter />
      <Tile label="Clinicians" metric={s.clinicians} value={plain(s.clinicians.value)} values={counts} color={ACCENT} />
      <Tile label="Returning patients" metric={s.returningPatientsPct} value={s.returningPatientsPct.value === null ? ABSENT : `${s.returningPatientsPct.value}%`} values={scores} color={GREEN} />
    </div>
  );
}
