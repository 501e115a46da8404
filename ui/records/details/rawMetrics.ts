// The raw metrics of a report: the analysis's metrics overlaid by the session, and their texts.
import { readLenientNumber } from '../reports/lenientNumber';
import type { Report } from '../reports/reportRecords';
import type { InsightsRecord } from './insights';

export type RawMetrics = Record<string, unknown>;

/** The session's fields over the analysis's metrics; "N/A" device fields when the session lacks them. */
export function rawMetricsOf(report: Report | null, metrics: InsightsRecord): RawMetrics | null {
  const session = report?.heart_rate_session;
  if (session && typeof session === 'object') {
    const { reports: _reports, ...fields } = session;
    const raw: RawMetrics = { ...metrics, ...fields };
    if (typeof raw.device_model !== 'string' || raw.device_model === '') raw.device_model = 'N/A';
    if (typeof raw.device_name !== 'string' || raw.device_name === '') raw.device_name = 'N/A';
    return raw;
  }
  return Object.keys(metrics).length > 0 ? { ...metrics } : null;
}

export const NA = 'N/A';

/** Absent or "" shows "N/A"; integers unchanged, other numbers with two decimals; texts as they are. */
export function formatMetric(value: unknown): string {
  if (value === null || value === undefined || value === '') return NA;
  const n = readLenientNumber(value);
  if (n !== undefined) return Number.isInteger(n) ? String(n) : n.toFixed(2);
  return typeof value === 'string' ? value : NA;
}

/**
 * "mm:ss[.cc] min" in hundredths of a second, so binary noise never shows:
 * 119.6 gives "01:59.6 min", 65.5 gives "01:05.5 min", 119.999 gives "02:00 min".
 */
export function formatDuration(value: unknown): string {
  const seconds = readLenientNumber(value);
  if (seconds === undefined || seconds < 0) return NA;
  const hundredths = Math.round(seconds * 100);
  const minutes = Math.floor(hundredths / 6000);
  const rest = hundredths % 6000;
  const whole = Math.floor(rest / 100);
  const fraction = rest % 100;
  const decimals = fraction === 0 ? '' : `.${String(fraction).padStart(2, '0').replace(/0$/, '')}`;
  return `${String(minutes).padStart(2, '0')}:${String(whole).padStart(2, '0')}${decimals} min`;
}

export const num = (raw: RawMetrics | null, key: string): number | undefined => (raw ? readLenientNumber(raw[key]) : undefined);

/** `lfnu` / `hfnu`, only with `hfnu` above 0. */
export function lfHfRatio(raw: RawMetrics | null): number | undefined {
  const lf = num(raw, 'lfnu');
  const hf = num(raw, 'hfnu');
  return lf !== undefined && hf !== undefined && hf > 0 ? lf / hf : undefined;
}

export function startTimeOf(raw: RawMetrics | null): Date | null {
  const text = raw?.start_time ?? raw?.scanDate;
  if (typeof text !== 'string' && typeof text !== 'number') return null;
  const date = new Date(text);
  return Number.isNaN(date.getTime()) ? null : date;
}

export const durationOf = (raw: RawMetrics | null): number | undefined => num(raw, 'duration') ?? num(raw, 'duration_seconds');

/** The harmonization score: `readinessScore`, `readiness_score`, else a non-zero score. */
export function harmonizationScore(raw: RawMetrics | null, score: number): number | null {
  const own = num(raw, 'readinessScore') ?? num(raw, 'readiness_score');
  if (own !== undefined) return own;
  return score !== 0 ? score : null;
}

export interface MetricRow {
  metric: string;
  value: string;
  unit: string;
  description: string;
}

export interface MetricSection {
  title: string;
  subtitle: string;
  rows: MetricRow[];
}

type Def = [metric: string, source: string | ((raw: RawMetrics) => string), unit: string, description: string];

const textOr = (value: unknown) => (typeof value === 'string' && value !== '' ? value : NA);

const SECTIONS: { title: string; subtitle: string; defs: Def[] }[] = [
  {
    title: 'Time Domain Metrics',
    subtitle: 'Statistical measures of RR interval variability',
    defs: [
      ['Mean RR (RRNN)', 'rrnn', 'ms', 'Average RR interval'],
      ['SDNN', 'sdnn', 'ms', 'Standard deviation of NN intervals'],
      ['RMSSD', 'rmssd', 'ms', 'Root mean square of successive differences'],
      ['pNN50', 'pnn50', '%', 'Successive RR intervals differing by more than 50 ms'],
      ['RR Min', 'rr_min', 'ms', 'Minimum RR interval'],
      ['RR Max', 'rr_max', 'ms', 'Maximum RR interval'],
    ],
  },
  {
    title: 'Frequency Domain Metrics',
    subtitle: 'Power spectral analysis of HRV',
    defs: [
      ['VLF Power', 'vlf_percent', '%', 'Very low frequency component'],
      ['LF Power', 'lf_percent', '%', 'Low frequency component'],
      ['HF Power', 'hf_percent', '%', 'High frequency component'],
      ['LF (normalized)', 'lfnu', 'nu', 'LF in normalized units'],
      ['HF (normalized)', 'hfnu', 'nu', 'HF in normalized units'],
      ['LF/HF Ratio', (raw) => formatMetric(lfHfRatio(raw)), '-', 'Sympathovagal balance indicator'],
    ],
  },
  {
    title: 'Geometric & Statistical Indices',
    subtitle: 'Advanced HRV analysis parameters',
    defs: [
      ['CV', 'cv', '%', 'Coefficient of variation'],
      ['AMo', 'amo', '%', 'Mode amplitude'],
      ['Mo', 'mo', 'ms', 'Most frequent RR interval'],
      ['TI', 'ti', '-', 'Tension index'],
      ['VR', 'vr', '-', 'Vegetative rhythm'],
    ],
  },
  {
    title: 'Physiological Parameters',
    subtitle: 'Heart rate and pulse measurements',
    defs: [
      ['Pulse Average', 'pulse_avg', 'bpm', 'Average heart rate'],
      ['Pulse Minimum', 'pulse_min', 'bpm', 'Minimum heart rate'],
      ['Pulse Maximum', 'pulse_max', 'bpm', 'Maximum heart rate'],
      [
        'Pulse Range',
        (raw) => {
          const max = num(raw, 'pulse_max');
          const min = num(raw, 'pulse_min');
          return formatMetric(max !== undefined && min !== undefined ? max - min : undefined);
        },
        'bpm',
        'Heart rate spread during recording',
      ],
    ],
  },
  {
    title: 'Recording Information',
    subtitle: 'Analysis session details',
    defs: [
      ['Duration', (raw) => formatDuration(durationOf(raw)), '-', 'Total recording duration'],
      ['Device Model', (raw) => textOr(raw.device_model), '-', 'Recording device model'],
      ['Device Name', (raw) => textOr(raw.device_name), '-', 'Recording device identifier'],
      ['Recording Date', (raw) => startTimeOf(raw)?.toLocaleDateString() ?? NA, '-', 'Analysis date'],
      ['Recording Time', (raw) => startTimeOf(raw)?.toLocaleTimeString() ?? NA, '-', 'Analysis start time'],
    ],
  },
];

export function metricSections(raw: RawMetrics): MetricSection[] {
  return SECTIONS.map(({ title, subtitle, defs }) => ({
    title,
    subtitle,
    rows: defs.map(([metric, source, unit, description]) => ({
      metric,
      value: typeof source === 'string' ? formatMetric(raw[source]) : source(raw),
      unit: unit || '-',
      description,
    })),
  }));
}
