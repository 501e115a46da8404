// Geometry of the scan activity image: bars on the upper scale, the score line on the lower.
import type { TrendBucket } from './dashboardRecords';

export interface ActivityBar {
  x: number;
  width: number;
  top: number;
  height: number;
  radius: number;
}

export interface ActivityGeometry {
  step: number;
  centres: number[];
  bars: (ActivityBar | null)[];
  barTop: number;
  barTicks: number[];
  low: number;
  high: number;
  scoreTicks: number[];
  scorePoints: { i: number; x: number; y: number; score: number }[];
  labelEvery: number;
}

const BASE = 154;
const BAR_SPAN = 132;
const SCORE_BASE = 286;
const SCORE_SPAN = 96;

export const barY = (v: number, top: number): number => BASE - (v / top) * BAR_SPAN;
export const scoreY = (score: number, low: number, high: number): number => SCORE_BASE - ((score - low) / Math.max(1, high - low)) * SCORE_SPAN;

export function activityGeometry(buckets: TrendBucket[], width: number): ActivityGeometry {
  const W = Math.max(320, width);
  const n = Math.max(1, buckets.length);
  const plot = W - 52;
  const step = plot / n;
  const gap = buckets.length > 20 ? 3 : 8;
  const barWidth = Math.max(2, Math.min(26, step - gap));
  const centres = buckets.map((_, i) => 40 + step * i + step / 2);
  const barTop = Math.ceil(1.18 * Math.max(1, ...buckets.map((b) => b.scans)));
  const bars = buckets.map((b, i) => {
    if (!b.scans) return null;
    const top = barY(b.scans, barTop);
    const height = BASE - top;
    return { x: centres[i] - barWidth / 2, width: barWidth, top, height, radius: Math.min(4, barWidth / 2, height) };
  });
  const scores = buckets.map((b) => b.avgScore).filter((s): s is number => typeof s === 'number');
  const low = scores.length ? Math.max(0, Math.min(...scores) - 7) : 0;
  const high = scores.length ? Math.min(100, Math.max(...scores) + 7) : 100;
  const scorePoints = buckets.flatMap((b, i) => (typeof b.avgScore === 'number' ? [{ i, x: centres[i], y: scoreY(b.avgScore, low, high), score: b.avgScore }] : []));
  const labelEvery = Math.max(1, Math.ceil(n / Math.max(4, Math.floor(plot / 52))));
  return {
    step,
    centres,
    bars,
    barTop,
    barTicks: [0, Math.round(barTop / 2), barTop],
    low,
    high,
    scoreTicks: [Math.round(low), Math.round((low + high) / 2), Math.round(high)],
    scorePoints,
    labelEvery,
  };
}

/**
 * Time labels under every k-th bucket and the last one; a k-th bucket closer than k buckets to
 * the last one goes unlabelled, or its label would run into the last one's ("10 PM11 PM").
 */
export const labelled = (i: number, n: number, every: number): boolean => i === n - 1 || (i % every === 0 && n - 1 - i >= every);

/** Axis ends of the age scatter over both ages of all points. */
export function ageAxis(points: { chronologicalAge: number; biologicalAge: number }[]): { min: number; max: number } {
  if (points.length === 0) return { min: 18, max: 90 };
  const ages = points.flatMap((p) => [p.chronologicalAge, p.biologicalAge]);
  return { min: Math.max(0, 10 * Math.floor(Math.min(...ages) / 10) - 5), max: 10 * Math.ceil(Math.max(...ages) / 10) + 5 };
}
