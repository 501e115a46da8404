// The patient page's score levels (80 / 50) and its figures over the patient's reports.
import { parsedAnalysis } from '../reports/reportDisplay';
import type { Report } from '../reports/reportRecords';

export interface PatientScoreLevel {
  level: 'HIGH' | 'MODERATE' | 'LOW' | null;
  identity: string | null;
  color: string;
}

export function scoreLevel(score: number | null | undefined): PatientScoreLevel {
  if (typeof score !== 'number' || !Number.isFinite(score)) return { level: null, identity: null, color: '#94a3b8' };
  if (score >= 80) return { level: 'HIGH', identity: 'HIGH CAPACITY', color: '#34C759' };
  if (score >= 50) return { level: 'MODERATE', identity: 'CONTROLLED STRAIN', color: '#FF9500' };
  return { level: 'LOW', identity: 'RECOVERY PRIORITY', color: '#FF3B30' };
}

/** A score here comes only from a JSON number `vyqScore` in the analysis; text ("72") is none. */
export function reportScore(report: Pick<Report, 'ai_analysis'>): number | null {
  const score = parsedAnalysis(report)?.vyqScore;
  return typeof score === 'number' && Number.isFinite(score) ? score : null;
}

const timeOf = (report: Report) => {
  const t = Date.parse(report.created_at ?? '');
  return Number.isNaN(t) ? -Infinity : t;
};

export interface PatientStats {
  total: number;
  latest: Report | null;
  latestScore: number | null;
  highest: number | null;
  lowest: number | null;
  average: number | null;
}

export function patientStats(reports: readonly Report[]): PatientStats {
  let latest: Report | null = null;
  for (const report of reports) if (!latest || timeOf(report) > timeOf(latest)) latest = report;
  const scores = reports.map(reportScore).filter((s): s is number => s !== null);
  // Ties keep the first in list order; equal scores show the same anyway.
  const highest = scores.reduce<number | null>((best, s) => (best === null || s > best ? s : best), null);
  const lowest = scores.reduce<number | null>((best, s) => (best === null || s < best ? s : best), null);
  const average = scores.length ? Math.round(scores.reduce((a, b) => a + b, 0) / scores.length) : null;
  return { total: reports.length, latest, latestScore: latest ? reportScore(latest) : null, highest, lowest, average };
}

export const TREND_WINDOW_MS = 2_592_000_000; // 30 days

export interface TrendPoint {
  x: number;
  y: number;
}

/** Scored reports from 30 days before `now` (inclusive) up to now, in time order. */
export function trendPoints(reports: readonly Report[], now: number): TrendPoint[] {
  return reports
    .map((r) => ({ x: timeOf(r), y: reportScore(r) }))
    .filter((p): p is TrendPoint => p.y !== null && p.x >= now - TREND_WINDOW_MS && p.x <= now)
    .sort((a, b) => a.x - b.x);
}
