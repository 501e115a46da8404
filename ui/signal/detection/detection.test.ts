import { describe, expect, it } from 'vitest';
import { steadyEcg } from '../testing/synthetic';
import { cleanRrIntervals } from './cleanRrIntervals';
import { median } from './median';
import { PanTompkinsDetector } from './panTompkinsDetector';
import { PeakStream } from './peakStream';
import { StreamQrsDetector, integratedCandidates, suppressCandidates } from './streamQrsDetector';

describe('StreamQrsDetector', () => {
  it('finds no beats in an all-zero signal', () => {
    expect(StreamQrsDetector(new Array(2000).fill(0))).toEqual([]);
  });

  it('finds every beat of a steady 75 bpm signal at its R wave', () => {
    const x = steadyEcg(75)(2000); // R peak at 0.38 s into each 0.8 s beat
    const beats = StreamQrsDetector(x);
    const expected = Array.from({ length: 10 }, (_, i) => Math.round((0.8 * i + 0.38) * 250));
    expect(beats.length).toBeGreaterThanOrEqual(9);
    for (const b of beats) expect(Math.min(...expected.map((e) => Math.abs(e - b)))).toBeLessThanOrEqual(2);
  });

  it.each([
    ['a plateau falling after it gives its middle', [0, 1, 5, 5, 5, 2, 0], [3]],
    ['a plateau ending in a rise gives none', [0, 1, 5, 5, 5, 7, 0], [5]],
    ['a plateau reaching the end gives none', [0, 1, 5, 5, 5], []],
    ['a single peak', [0, 3, 1, 0], [1]],
  ])('candidates: %s', (_name, y, expected) => {
    expect(integratedCandidates(y)).toEqual(expected);
  });

  it('suppresses the lower of two candidates 59 samples apart but keeps both at 60', () => {
    const y = new Array(200).fill(0);
    y[10] = 1;
    y[69] = 2;
    expect(suppressCandidates([10, 69], y)).toEqual([69]);
    y[70] = 2;
    y[69] = 0;
    expect(suppressCandidates([10, 70], y)).toEqual([10, 70]);
  });
});

describe('PeakStream', () => {
  const signal = Int16Array.from(steadyEcg(75)(6000).map(Math.round));

  it('returns positions without storing them below 2000 samples, and stores from window 0 at 2000', () => {
    const s = new PeakStream();
    const early = s.update(signal.subarray(0, 1999), 250);
    expect(early.length).toBeGreaterThan(0);
    expect(s.peaks).toEqual([]);
    const first = s.update(signal.subarray(0, 2000), 250);
    expect(s.peaks.length).toBeGreaterThan(0);
    expect(first).toEqual(s.peaks);
    expect(first).not.toBe(s.peaks);
  });

  it('only appends positions at least 50 samples after the last one', () => {
    const s = new PeakStream();
    const all = s.update(signal, 250);
    for (let i = 1; i < all.length; i++) expect(all[i] - all[i - 1]).toBeGreaterThanOrEqual(50);
    // Each beat is seen in several windows but stored once.
    expect(all.length).toBe(Math.floor((6000 - 0.38 * 250) / 200) + 1);
  });

  it('gives the same positions when fed incrementally as at once', () => {
    const once = new PeakStream().update(signal, 250);
    const s = new PeakStream();
    let got: number[] = [];
    for (let n = 25; n <= 6000; n += 25) got = s.update(signal.subarray(0, n), 250);
    expect(got).toEqual(once);
  });

  it('resets when the buffer shrinks or the rate changes', () => {
    const s = new PeakStream();
    s.update(signal, 250);
    s.update(signal.subarray(0, 2200), 250);
    expect(s.peaks.every((p) => p < 2200)).toBe(true);
    s.update(signal.subarray(0, 2200), 251);
    expect(s.peaks.every((p) => p < 2200)).toBe(true);
    s.update(signal.subarray(0, 500), 250);
    expect(s.peaks).toEqual([]);
  });
});

describe('PanTompkinsDetector', () => {
  it('returns no beats for fewer than 125 samples at 250 Hz', () => {
    expect(PanTompkinsDetector(steadyEcg(75)(124), 250)).toEqual([]);
  });

  it('finds the beats of a 3-second window', () => {
    const beats = PanTompkinsDetector(steadyEcg(75)(750), 250);
    expect(beats.length).toBeGreaterThanOrEqual(3);
    const diffs = beats.slice(1).map((b, i) => b - beats[i]);
    for (const d of diffs) expect(Math.abs(d - 200)).toBeLessThanOrEqual(2);
  });

  it('takes a steep-free bump shortly after a beat as a T wave, not a beat', () => {
    // Sharp R waves at 1 s spacing, each followed 0.3 s later by a broad, tall bump.
    const fs = 250;
    const x = Array.from({ length: 10 * fs }, (_, n) => {
      const p = (n / fs) % 1;
      return 60 * Math.exp(-0.5 * ((p - 0.3) / 0.01) ** 2) + 45 * Math.exp(-0.5 * ((p - 0.6) / 0.05) ** 2);
    });
    const beats = PanTompkinsDetector(x, fs);
    for (let i = 1; i < beats.length; i++) expect(beats[i] - beats[i - 1]).toBeGreaterThan(200);
  });
});

describe('cleanRrIntervals', () => {
  it.each([
    [[250, 2100], []],
    [[800, 810], [800, 810]],
    [[800, 800, 1000, 800, 800], [800, 800, 800, 800, 800]],
    [[300, 2000], []],
    [[], []],
    [[800, 820, 400, 810], [800, 820, 810]],
  ])('%j → %j', (input, expected) => {
    expect(cleanRrIntervals(input)).toEqual(expected);
  });

  it('uses the uncorrected neighbours for a replacement', () => {
    // 1000 jumps from 800; its window [800, 800, 1000, 800, 760] has median 800.
    expect(cleanRrIntervals([800, 800, 1000, 800, 760])).toEqual([800, 800, 800, 800, 760]);
  });

  it('median of an even count is the mean of the middle two; of none, 0', () => {
    expect(median([4, 1, 3, 2])).toBe(2.5);
    expect(median([])).toBe(0);
  });
});
