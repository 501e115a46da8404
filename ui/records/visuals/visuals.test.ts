import { describe, expect, it } from 'vitest';
import { harmonyLayout, harmonyLayoutBuilder, harmonyLevel, HSIZE, scoreFactors } from './harmonization';
import { buildGrid, fieldAt, makeField, PALETTE, paletteIndex } from './splineField';
import { spectrumCurve, textureSeed } from './spectrumCurve';

describe('spline grid', () => {
  it('one valued cell gives a uniform field equal to the index', () => {
    const { grid, valued } = buildGrid([{ x: 0.5, y: 0.5, value: 0.9 }, { x: 0.1, y: 0.1, value: null }]);
    expect(valued).toBe(1);
    expect(new Set(Array.from(grid, (v) => v.toFixed(9)))).toEqual(new Set(['0.900000000']));
    const field = makeField(grid, 64);
    for (const [u, v] of [[0, 0], [0.3, 0.7], [1, 1]]) expect(fieldAt(field, u, v)).toBeCloseTo(0.64, 9);
  });

  it('no valued cell fills 0.5; cells outside 0–1 are ignored', () => {
    const { grid, valued } = buildGrid([{ x: 1.2, y: 0.5, value: 1 }]);
    expect(valued).toBe(0);
    expect(grid.every((v) => v === 0.5)).toBe(true);
  });

  it.each<[number, number]>([
    [100, 0.3],
    [0, 0.85],
    [50, 0.575],
  ])('index %s gives contrast %s', (index, contrast) => expect(makeField(new Float64Array(441), index).contrast).toBeCloseTo(contrast));

  it('the palette ends at black and at (30, 60, 235)', () => {
    expect(Array.from(PALETTE.slice(0, 3))).toEqual([0, 0, 0]);
    expect(Array.from(PALETTE.slice(255 * 3))).toEqual([30, 60, 235]);
    expect(paletteIndex(1)).toBe(255);
  });
});

describe('spectrum', () => {
  const bands = [
    { name: 'Delta', percent: 30, rangeHz: [0, 4] as [number, number] },
    { name: 'Theta', percent: 20, rangeHz: [4, 8] as [number, number] },
  ];

  it('seeds the texture from the bands', () => {
    expect(textureSeed(bands)).toBe((((17 * 31 + 210 + 4) * 31 + 140 + 8) >>> 0));
    expect(textureSeed([{ ...bands[0], percent: 31 }, bands[1]])).not.toBe(textureSeed(bands));
  });

  it('the same answer gives the same curve', () => {
    expect(Array.from(spectrumCurve(bands).values)).toEqual(Array.from(spectrumCurve(structuredClone(bands)).values));
  });

  it('all zero is flat at zero on a 0–0.136 axis', () => {
    const curve = spectrumCurve(bands.map((b) => ({ ...b, percent: 0 })));
    expect(curve.max).toBe(0);
    expect(curve.yTop).toBe(0.136);
  });
});

describe('harmonization', () => {
  it.each<[number, boolean]>([
    [35, false],
    [80, false],
    [34, true],
    [0, true],
  ])('score %s darkened: %s', (score, darkened) => expect(scoreFactors(score).darkness > 0).toBe(darkened));

  it('levels by score', () => {
    expect(harmonyLevel(100)).toBe('Maximum biorhythms harmony');
    expect(harmonyLevel(40)).toBe('Insufficient harmonization level');
    expect(harmonyLevel(-5)).toBe('Harmony biorhythms disrupted');
  });

  it('the layout is stable for a score', () => {
    const a = harmonyLayout(62);
    const b = harmonyLayout(62);
    expect(a.fractal.length).toBeGreaterThan(1000);
    expect(Buffer.from(a.base).equals(Buffer.from(b.base))).toBe(true);
    expect(Array.from(a.zx.slice(0, 50))).toEqual(Array.from(b.zx.slice(0, 50)));
    const top = Array.from(a.base.slice(0, 4));
    expect(harmonyLayout(100).base.slice(0, 3)).toEqual(new Uint8ClampedArray([58, 160, 30]));
    expect(top[3]).toBe(255);
  });

  it.each([1, 7, 8, 100])('built %s rows at a time, the layout is the one built at once', (rows) => {
    const build = harmonyLayoutBuilder(62);
    let layout = null;
    let calls = 0;
    while (!layout) {
      layout = build(rows);
      calls += 1;
    }
    expect(calls).toBe(Math.ceil(HSIZE / rows));
    const whole = harmonyLayout(62);
    expect(Buffer.from(layout.base).equals(Buffer.from(whole.base))).toBe(true);
    expect(Array.from(layout.fractal)).toEqual(Array.from(whole.fractal));
    expect(Array.from(layout.zx)).toEqual(Array.from(whole.zx));
    expect(Array.from(layout.zy)).toEqual(Array.from(whole.zy));
  });
});
