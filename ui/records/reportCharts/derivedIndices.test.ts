import { describe, expect, it } from 'vitest';
import { gridLabels } from './HistogramChart';
import { axisTop, curveTexts, deriveIndices, outlierFlags, rangeState, RANGES, scatterAxis } from './derivedIndices';
import { ringSegments, powerBands } from './TotalPowerChart';

describe('deriveIndices', () => {
  const metrics = { amo: 40, mo: 800, vr: 200, sdnn: 50, rmssd: 40, pnn50: 10 };
  const histogram = { binEdges: [700, 740, 780, 820], counts: [10, 30, 20] };

  it('derives every index from complete inputs', () => {
    const d = deriveIndices(metrics, histogram);
    expect(d.ti).toBeCloseTo(40 / (2 * 0.8 * 0.2));
    expect(d.vbi).toBeCloseTo(200);
    expect(d.vfr).toBeCloseTo(1 / (0.8 * 0.2));
    expect(d.rpap).toBeCloseTo(50);
    expect(d.totalPower).toBe(2500);
    expect(d.hrvInd).toBeCloseTo(2);
    expect(d.nn50).toBe(6);
    expect(d.sd1).toBeCloseTo(40 / Math.SQRT2);
    expect(d.sd2).toBeCloseTo(Math.sqrt(2 * 2500 - 800));
    expect(d.sd1sd2).toBeCloseTo(d.sd1! / d.sd2!);
  });

  it('the session TI wins over the computed one', () => {
    expect(deriveIndices({ ...metrics, ti: '77' }, null).ti).toBe(77);
  });

  it('Mo of 0 leaves VFR, RPAP and the computed TI absent while VBI stays', () => {
    const d = deriveIndices({ ...metrics, mo: 0 }, null);
    expect(d).toMatchObject({ vbi: 200 });
    expect(d.vfr).toBeUndefined();
    expect(d.rpap).toBeUndefined();
    expect(d.ti).toBeUndefined();
  });

  it('SDNN of 0 gives no total power; no histogram gives no HRVind or NN50', () => {
    const d = deriveIndices({ sdnn: 0, rmssd: 0 }, null);
    expect(d.totalPower).toBeUndefined();
    expect(d.hrvInd).toBeUndefined();
    expect(d.nn50).toBeUndefined();
    expect(d.sd1).toBe(0);
    expect(d.sd2).toBe(0);
    expect(d.sd1sd2).toBeUndefined();
  });
});

describe('histogram axis', () => {
  it.each<[number, number]>([
    [0, 1],
    [1, 1],
    [37, 40],
    [120, 200],
    [40, 40],
    [9, 9],
    [101, 200],
  ])('highest %s gives top %s', (highest, top) => expect(axisTop(highest)).toBe(top));

  it('a top of 1 labels its grid 0, 0, 1, 1, 1', () => expect(gridLabels(1)).toEqual([0, 0, 1, 1, 1]));
});

describe('scatter outliers', () => {
  const cloud = Array.from({ length: 20 }, (_, i) => ({ x: 0.8 + (i % 5) * 0.002, y: 0.8 + ((i + 2) % 5) * 0.002 }));

  it('marks one far point and keeps it out of the axis range', () => {
    const points = [...cloud, { x: 1.4, y: 0.6 }];
    const flags = outlierFlags(points);
    expect(flags.filter(Boolean)).toHaveLength(1);
    expect(flags.at(-1)).toBe(true);
    const axis = scatterAxis(points, flags);
    expect(axis.max).toBeLessThan(1);
    expect(axis.min).toBeGreaterThan(0.7);
  });

  it('runs no test with only two points', () => {
    expect(outlierFlags([{ x: 0.8, y: 0.8 }, { x: 2, y: 0.1 }])).toEqual([false, false]);
  });

  it('uses a margin of at least 0.002 s', () => {
    expect(scatterAxis([{ x: 0.8, y: 0.8 }], [false])).toEqual({ min: 0.798, max: 0.802 });
  });
});

describe('range states', () => {
  it.each<[number | undefined, string, string]>([
    [undefined, 'No data', '#8E8E93'],
    [9.9, 'Below normal', '#FF9500'],
    [10, 'Normal', '#34C759'],
    [100, 'Normal', '#34C759'],
    [100.1, 'Above normal', '#FF9500'],
  ])('%s', (value, text, colour) => expect(rangeState(value, RANGES.ti)).toEqual({ text, colour }));
});

describe('gerontological texts', () => {
  it.each<[number, number, ReturnType<typeof curveTexts>]>([
    [45, 45, { difference: '0', arrow: '←', colour: '#35B52B' }],
    [48, 45, { difference: '+3', arrow: '→', colour: '#E8842B' }],
    [40, 45, { difference: '-5', arrow: '←', colour: '#35B52B' }],
  ])('biological %s, chronological %s', (bio, chrono, texts) => expect(curveTexts(bio, chrono)).toEqual(texts));
});

describe('total power ring', () => {
  it('with hf_percent only is one whole green ring', () => {
    const bands = powerBands({ hf_percent: 30 });
    expect(bands).toEqual([{ label: 'HF / Primary ParaSymp. NS', colour: '#34C759', percent: 30 }]);
    const [segment] = ringSegments(bands);
    expect(segment.path).not.toBe('');
  });
});
