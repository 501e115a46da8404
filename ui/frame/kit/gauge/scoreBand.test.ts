import { describe, expect, it } from 'vitest';
import { scoreBandFor } from './scoreBand';
import { fillLevel, gaugeBody, stepInterval } from './gaugeMath';

describe('scoreBandFor', () => {
  it.each([
    [100, 'Ready'],
    [80, 'Ready'],
    [79.99, 'Caution'],
    [79, 'Caution'],
    [60, 'Caution'],
    [59.99, 'Support Needed'],
    [30, 'Support Needed'],
    [29.99, 'Recover'],
    [0, 'Recover'],
    [-5, 'Recover'],
    [Number.NaN, 'Recover'],
  ])('%s is %s', (score, label) => {
    expect(scoreBandFor(score).label).toBe(label);
  });

  it('gives the error band with an empty description whatever the score', () => {
    for (const score of [95, 50, 0, Number.NaN]) {
      const band = scoreBandFor(score, true);
      expect(band).toMatchObject({ label: 'Error', color: '#EF4444', description: '' });
    }
  });

  it('carries the colour and advice of each band', () => {
    expect(scoreBandFor(85)).toEqual({
      color: '#22C55E',
      glow: '#22C55E',
      label: 'Ready',
      description: 'Proceed with performance, training, or therapy.',
    });
    expect(scoreBandFor(65).color).toBe('#EAB308');
    expect(scoreBandFor(45).color).toBe('#F97316');
    expect(scoreBandFor(10).description).toBe('Reduce load and focus on clinical or recovery strategies.');
  });
});

describe('fillLevel', () => {
  it.each([
    // value, min, to, error, expected
    [5, 5, 100, false, 0],
    [52.5, 5, 100, false, 50],
    [100, 5, 100, false, 100],
    [0, 0, 72, false, 0],
    [36, 0, 72, false, 50],
    [72, 0, 72, false, 72],
    [72, 72, 72, false, 72],
    [30, 30, 30, false, 30],
    [5, 5, 100, true, 100],
    [100, 100, 100, true, 100],
  ])('v=%s min=%s to=%s error=%s fills %s %%', (value, min, to, error, expected) => {
    expect(fillLevel(value, min, to, error)).toBeCloseTo(expected, 10);
  });

  it('times one step at 30 × speed ms and swaps the body for the horizontal form', () => {
    expect(stepInterval(1)).toBe(30);
    expect(stepInterval(2.5)).toBe(75);
    expect(gaugeBody('sm', false)).toEqual({ width: 80, height: 150 });
    expect(gaugeBody('lg', true)).toEqual({ width: 380, height: 200 });
  });
});
