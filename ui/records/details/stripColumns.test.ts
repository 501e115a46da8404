import { describe, expect, it } from 'vitest';
import { columnExtremes } from './stripColumns';

const PX = 80 / 250;

/** Every column's lowest and highest sample must be among the kept points, at its own position. */
function keepsEveryExtreme(values: number[]) {
  const kept = columnExtremes(values, PX);
  const points = Array.from({ length: kept.count }, (_, i) => [kept.x[i], kept.v[i]]);
  const columns = new Map<number, number[]>();
  values.forEach((value, k) => {
    const c = Math.floor(k * PX);
    columns.set(c, [...(columns.get(c) ?? []), k]);
  });
  for (const [, ks] of columns) {
    const lo = ks.reduce((a, b) => (values[b] < values[a] ? b : a));
    const hi = ks.reduce((a, b) => (values[b] > values[a] ? b : a));
    for (const k of [lo, hi]) expect(points).toContainEqual([k * PX, values[k]]);
  }
  // At most two points per column, in the order of the samples.
  expect(kept.count).toBeLessThanOrEqual(2 * columns.size);
  for (let i = 1; i < kept.count; i++) expect(kept.x[i]).toBeGreaterThan(kept.x[i - 1]);
  return points;
}

describe('columnExtremes', () => {
  const flat = (n: number, at = 0) => new Array<number>(n).fill(at);
  const spike = (n: number, k: number, value: number) => flat(n).map((v, i) => (i === k ? value : v));

  it.each([
    ['an upward spike one sample wide at the start of a column', spike(250, 25, 900), 25],
    ['an upward spike one sample wide in the middle of a column', spike(250, 26, 900), 26],
    ['an upward spike one sample wide at the end of a column', spike(250, 27, 900), 27],
    ['a downward spike one sample wide', spike(250, 101, -700), 101],
    ['a spike in the first sample', spike(250, 0, 500), 0],
    ['a spike in the last sample', spike(250, 249, -500), 249],
  ])('%s stays, at its own position', (_name, values, k) => {
    const points = keepsEveryExtreme(values);
    expect(points).toContainEqual([k * PX, values[k]]);
  });

  it('keeps both extremes of a column in the order they came: a fall, then a rise', () => {
    // Column 10 holds samples 32–34 (32 × 0.32 = 10.24 … 34 × 0.32 = 10.88).
    const values = flat(100);
    values[32] = 400;
    values[34] = -400;
    const kept = columnExtremes(values, PX);
    const inColumn = Array.from({ length: kept.count }, (_, i) => [kept.x[i], kept.v[i]]).filter(([x]) => Math.floor(x) === 10);
    expect(inColumn).toEqual([
      [32 * PX, 400],
      [34 * PX, -400],
    ]);
  });

  it.each([
    ['noise', Array.from({ length: 5000 }, (_, k) => Math.sin(k * 1.7) * 100 + ((k * 7919) % 13))],
    ['alternating spikes', Array.from({ length: 999 }, (_, k) => (k % 3 === 1 ? 1000 : k % 5 === 0 ? -1000 : 0))],
  ])('%s: every column keeps its lowest and highest sample', (_name, values) => {
    keepsEveryExtreme(values);
  });

  it('150,000 samples at 250 Hz and 80 px a second: at most 96,000 points, the first and last sample among them', () => {
    const values = Array.from({ length: 150_000 }, (_, k) => Math.sin(k / 9));
    const kept = columnExtremes(values, PX);
    expect(kept.count).toBeLessThanOrEqual(96_000);
    expect(kept.x[0]).toBe(0);
    expect(kept.x[kept.count - 1]).toBeCloseTo(149_999 * PX, 9);
  });

  it('a single sample is kept alone; nothing gives nothing', () => {
    expect(columnExtremes([5], PX).count).toBe(1);
    expect(columnExtremes([], PX).count).toBe(0);
  });
});
