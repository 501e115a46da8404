// Removal of implausible RR intervals and replacement of sudden jumps.
import { median } from './median';

export function cleanRrIntervals(intervals: readonly number[]): number[] {
  const plausible = intervals.filter((v) => v >= 300 && v <= 2000);
  if (plausible.length === 0) return [];
  const med = median(plausible);
  const tolerance = Math.max(50, 0.25 * med);
  const kept = plausible.filter((v) => Math.abs(v - med) <= tolerance);
  if (kept.length === 0) return [];
  if (kept.length < 3) return kept;
  const n = kept.length;
  const out = kept.slice();
  for (let i = 1; i < n; i++) {
    const p = out[i - 1];
    if (p > 0 && Math.abs(out[i] - p) > 0.2 * p) {
      out[i] = median(kept.slice(Math.max(0, i - 2), Math.min(n - 1, i + 2) + 1));
    }
  }
  return out;
}

/** Intervals in ms between consecutive positions. */
export function rrFromPeaks(peaks: readonly number[], fs: number): number[] {
  const out: number[] = [];
  for (let i = 1; i < peaks.length; i++) out.push(((peaks[i] - peaks[i - 1]) / fs) * 1000);
  return out;
}
