// Indices derived from a session's raw metrics and histogram; any missing input leaves the result absent.
import { jsonRecord } from '../common/jsonRecord';
import { readLenientNumber } from '../reports/lenientNumber';

export type Metrics = Record<string, unknown>;

export interface Histogram {
  binEdges: number[];
  counts: number[];
}

/** The session's `rr_histogram`, as an object or JSON text; null without usable lists. */
export function readHistogram(value: unknown): Histogram | null {
  const record = jsonRecord(value);
  if (!record || !Array.isArray(record.binEdges) || !Array.isArray(record.counts)) return null;
  const binEdges = record.binEdges.map((v) => readLenientNumber(v) ?? NaN);
  const counts = record.counts.map((v) => readLenientNumber(v) ?? 0);
  return { binEdges, counts };
}

export interface DerivedIndices {
  ti?: number;
  vbi?: number;
  vfr?: number;
  rpap?: number;
  totalPower?: number;
  hrvInd?: number;
  nn50?: number;
  sd1?: number;
  sd2?: number;
  sd1sd2?: number;
  totalRr?: number;
}

const positive = (v: number | undefined) => (v !== undefined && v > 0 ? v : undefined);
const all = (...values: (number | undefined)[]) => values.every((v) => v !== undefined);

export function deriveIndices(metrics: Metrics | null, histogram: Histogram | null): DerivedIndices {
  const read = (key: string) => (metrics ? readLenientNumber(metrics[key]) : undefined);
  const amo = read('amo');
  const mo = positive(read('mo') === undefined ? undefined : read('mo')! / 1000);
  const vr = positive(read('vr') === undefined ? undefined : read('vr')! / 1000);
  const sdnn = read('sdnn');
  const rmssd = read('rmssd');
  const pnn50 = read('pnn50');
  const out: DerivedIndices = {};

  out.ti = read('ti') ?? (all(amo, mo, vr) ? amo! / (2 * mo! * vr!) : undefined);
  if (all(amo, vr)) out.vbi = amo! / vr!;
  if (all(mo, vr)) out.vfr = 1 / (mo! * vr!);
  if (all(amo, mo)) out.rpap = amo! / mo!;
  if (sdnn !== undefined && sdnn > 0) out.totalPower = sdnn * sdnn;

  if (histogram && histogram.counts.length > 0) {
    const total = histogram.counts.reduce((sum, c) => sum + c, 0);
    const highest = Math.max(...histogram.counts);
    out.totalRr = total;
    if (highest > 0) out.hrvInd = total / highest;
    if (pnn50 !== undefined) out.nn50 = Math.round((pnn50 / 100) * total);
  }
  if (rmssd !== undefined && rmssd >= 0) out.sd1 = rmssd / Math.SQRT2;
  if (sdnn !== undefined && out.sd1 !== undefined) out.sd2 = Math.sqrt(Math.max(0, 2 * sdnn * sdnn - out.sd1 * out.sd1));
  if (out.sd1 !== undefined && out.sd2 !== undefined && out.sd2 > 0) out.sd1sd2 = out.sd1 / out.sd2;
  return out;
}

export interface NormalRange {
  low: number;
  high: number;
  text: string;
}

export const RANGES = {
  ti: { low: 10, high: 100, text: '(10–100)' },
  vegetativeIndex: { low: 0.25, high: 0.6, text: '(0.25–0.60)' },
  totalPower: { low: 2385, high: 4545, text: '(2,385–4,545)' },
  vbi: { low: 35, high: 145, text: '(35–145)' },
} satisfies Record<string, NormalRange>;

export interface RangeState {
  text: string;
  colour: string;
}

export function rangeState(value: number | undefined | null, range: NormalRange): RangeState {
  if (value === undefined || value === null || !Number.isFinite(value)) return { text: 'No data', colour: '#8E8E93' };
  if (value < range.low) return { text: 'Below normal', colour: '#FF9500' };
  if (value > range.high) return { text: 'Above normal', colour: '#FF9500' };
  return { text: 'Normal', colour: '#34C759' };
}

/** The highest count rounded up to one significant digit (1 for no counts): 37 → 40, 120 → 200. */
export function axisTop(highest: number): number {
  if (!(highest > 0)) return 1;
  const power = 10 ** Math.floor(Math.log10(highest));
  return Math.ceil(highest / power - 1e-9) * power;
}

/** Points whose x − y lies beyond three population deviations of the mean; none below three points. */
export function outlierFlags(points: { x: number; y: number }[]): boolean[] {
  if (points.length < 3) return points.map(() => false);
  const d = points.map((p) => p.x - p.y);
  const mean = d.reduce((s, v) => s + v, 0) / d.length;
  const deviation = Math.sqrt(d.reduce((s, v) => s + (v - mean) ** 2, 0) / d.length);
  if (deviation <= 1e-9) return points.map(() => false);
  return d.map((v) => Math.abs(v - mean) > 3 * deviation);
}

/** The scattergram's shared axis: from the non-outliers (all when fewer than two remain), with a margin. */
export function scatterAxis(points: { x: number; y: number }[], outliers: boolean[]): { min: number; max: number } {
  const kept = points.filter((_, i) => !outliers[i]);
  const used = kept.length < 2 ? points : kept;
  const values = used.flatMap((p) => [p.x, p.y]);
  const lo = Math.min(...values);
  const hi = Math.max(...values);
  const margin = Math.max(0.15 * (hi - lo), 0.002);
  return { min: lo - margin, max: hi + margin };
}

/** The Gerontological Curve's height at an age. */
export const curveY = (age: number) => 24 + 316 * (0.12 + 0.76 / (1 + Math.exp(-(age - 60) / 13)));
export const curveX = (age: number) => 28 + ((age - 20) / 80) * 664;

export interface CurveTexts {
  difference: string;
  arrow: string;
  colour: string;
}

export function curveTexts(bio: number, chrono: number): CurveTexts {
  const d = Math.round(bio - chrono);
  const ahead = d > 0;
  return { difference: ahead ? `+${d}` : String(d), arrow: ahead ? '→' : '←', colour: ahead ? '#E8842B' : '#35B52B' };
}
