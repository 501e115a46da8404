import { describe, expect, it } from 'vitest';
import { DisplayBandpass } from './displayBandpass';

describe('DisplayBandpass', () => {
  const x = Array.from({ length: 400 }, (_, i) => Math.sin(i / 3) * 20 + i * 0.1);

  it('returns 15 samples unchanged and filters 16', () => {
    expect(DisplayBandpass(x.slice(0, 15), 250)).toEqual(x.slice(0, 15));
    expect(DisplayBandpass(x.slice(0, 16), 250)).not.toEqual(x.slice(0, 16));
  });

  it.each([30, 10, 0, -250, Number.NaN, Infinity])('returns the input unchanged at a rate of %d Hz', (fs) => {
    expect(DisplayBandpass(x, fs)).toEqual(x);
  });

  it('filters a constant to values near 0 after the start-up transient', () => {
    const out = DisplayBandpass(new Array(1500).fill(300), 250);
    expect(out).toHaveLength(1500);
    expect(Math.max(...out.slice(300, 1200).map(Math.abs))).toBeLessThan(1e-3);
  });

  it('keeps a 10 Hz tone and removes 0.5 Hz wander and 40 Hz hum', () => {
    const tone = (hz: number) => Array.from({ length: 2500 }, (_, i) => Math.sin((2 * Math.PI * hz * i) / 250));
    const amplitude = (v: number[]) => Math.max(...v.slice(500, 2000).map(Math.abs));
    expect(amplitude(DisplayBandpass(tone(10), 250))).toBeGreaterThan(0.75); // about 0.79: both passes of both sections
    expect(amplitude(DisplayBandpass(tone(0.5), 250))).toBeLessThan(0.01);
    expect(amplitude(DisplayBandpass(tone(40), 250))).toBeLessThan(0.05);
  });
});
