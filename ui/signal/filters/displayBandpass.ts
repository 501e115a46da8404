// Zero-phase 5–15 Hz display band-pass shared by every ECG drawn on screen.
// Callers apply the display gain (1.6) themselves.

export const DISPLAY_GAIN = 1.6;

interface Biquad {
  b0: number;
  b1: number;
  b2: number;
  a1: number;
  a2: number;
}

const Q = 1 / Math.SQRT2;

function sectionFor(kind: 'high' | 'low', fc: number, fs: number): Biquad {
  const K = Math.tan((Math.PI * fc) / fs);
  const g = 1 / (1 + K / Q + K * K);
  const a1 = 2 * (K * K - 1) * g;
  const a2 = (1 - K / Q + K * K) * g;
  if (kind === 'high') return { b0: g, b1: -2 * g, b2: g, a1, a2 };
  const k2g = K * K * g;
  return { b0: k2g, b1: 2 * k2g, b2: k2g, a1, a2 };
}

/** Direct form II from zero state, in place. */
function runSection(s: Biquad, x: Float64Array): void {
  let w1 = 0;
  let w2 = 0;
  for (let n = 0; n < x.length; n++) {
    const w = x[n] - s.a1 * w1 - s.a2 * w2;
    x[n] = s.b0 * w + s.b1 * w1 + s.b2 * w2;
    w2 = w1;
    w1 = w;
  }
}

export function displaySections(fs: number): { highPass: Biquad; lowPass: Biquad } {
  return { highPass: sectionFor('high', 5, fs), lowPass: sectionFor('low', 15, fs) };
}

function passes(fs: number, length: number): boolean {
  return length > 15 && Number.isFinite(fs) && fs > 30;
}

/** Filters `x` in place (unchanged where the filter does not apply). */
export function displayBandpassInPlace(x: Float64Array, fs: number): Float64Array {
  if (!passes(fs, x.length)) return x;
  const { highPass, lowPass } = displaySections(fs);
  runSection(highPass, x);
  runSection(lowPass, x);
  x.reverse();
  runSection(highPass, x);
  runSection(lowPass, x);
  x.reverse();
  return x;
}

/** A list of the same length; 15 samples or fewer, or a rate where the 15 Hz corner has no meaning, come back unchanged. */
export function DisplayBandpass(samples: ArrayLike<number>, fs: number): number[] {
  if (!passes(fs, samples.length)) return Array.prototype.slice.call(samples) as number[];
  return toPlainArray(displayBandpassInPlace(new Float64Array(samples), fs), 1);
}

/** Plain array of `x` × `gain` (a loop: typed-array iteration is slow). */
export function toPlainArray(x: Float64Array, gain: number): number[] {
  const out = new Array<number>(x.length);
  for (let i = 0; i < x.length; i++) out[i] = x[i] * gain;
  return out;
}
