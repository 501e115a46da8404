// How a report shows in the lists: mode and status pills, the patient's name, the card's score.
import type { Report, ReportSort } from './reportRecords';
import { readLenientNumber } from './lenientNumber';

export interface Pill {
  label: string;
  accent: string;
  text: string;
}

export const MODE_PILLS: Record<string, Pill> = {
  core: { label: 'Core', accent: '#0A84FF', text: '#4FB0FF' },
  now: { label: 'Now', accent: '#FF9F0A', text: '#FFB84D' },
  kiosk: { label: 'Kiosk', accent: '#BF5AF2', text: '#D08BF5' },
};

export function statusPill(report: Report): Pill | null {
  if (report.flagged) return { label: 'Flagged', accent: '#FF3B30', text: '#FF6B63' };
  if (report.reviewed) return { label: 'Reviewed', accent: '#34C759', text: '#5DDB7C' };
  return null;
}

/** The report's mode, else its session's. */
export function modeOf(report: Report): string | null {
  const mode = report.mode ?? report.heart_rate_session?.mode ?? null;
  return typeof mode === 'string' && mode !== '' ? mode : null;
}

export const NO_PATIENT = 'Patient not available';

/** Trimmed first and last names joined by a blank, empty ones left out. */
export function patientName(report: Report): string {
  const parts = [report.patient?.first_name, report.patient?.last_name].map((p) => (p ?? '').trim()).filter((p) => p !== '');
  return parts.length === 0 ? NO_PATIENT : parts.join(' ');
}

/** The analysis text as an object, or null when it does not parse. */
export function parsedAnalysis(report: Pick<Report, 'ai_analysis'>): Record<string, unknown> | null {
  if (typeof report.ai_analysis !== 'string') return null;
  try {
    const value: unknown = JSON.parse(report.ai_analysis);
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

/** The card's score: `vyq_score` when a number, else the analysis's `vyqScore`, else 0. */
export function cardScore(report: Report): number {
  if (typeof report.vyq_score === 'number' && Number.isFinite(report.vyq_score)) return report.vyq_score;
  return readLenientNumber(parsedAnalysis(report)?.vyqScore) ?? 0;
}

export type SortColumn = 'report' | 'patient' | 'score';

export const SORT_KEYS: Record<SortColumn, { asc: ReportSort; desc: ReportSort }> = {
  report: { asc: 'oldest', desc: 'recent' },
  patient: { asc: 'patient_az', desc: 'patient_za' },
  score: { asc: 'score_low', desc: 'score_high' },
};

/** The column and direction a sort key shows on. */
export function columnOf(sort: ReportSort | null | undefined): { column: SortColumn; order: 1 | -1 } | null {
  for (const [column, keys] of Object.entries(SORT_KEYS) as [SortColumn, { asc: ReportSort; desc: ReportSort }][]) {
    if (keys.asc === sort) return { column, order: 1 };
    if (keys.desc === sort) return { column, order: -1 };
  }
  return null;
}

export const SORT_CHOICES: { label: string; value: ReportSort }[] = [
  { label: 'Most Recent', value: 'recent' },
  { label: 'Least Recent', value: 'oldest' },
  { label: 'Patient Name A-Z', value: 'patient_az' },
  { label: 'Patient Name Z-A', value: 'patient_za' },
  { label: 'Velmora Score Low to High', value: 'score_low' },
  { label: 'Velmora Score High to Low', value: 'score_high' },
];

export const reportCountText = (total: number) => `${total} ${total === 1 ? 'report' : 'reports'}`;
