// The Nervous System Spectrum's curve: band levels joined by logistic steps, textured by a seeded generator.
import type { SpectrumBand } from '../reportCharts/chartRecords';

export const POINTS = 320;

export const BAND_COLOURS: Record<string, string> = { Delta: '#F0625D', Theta: '#F5D93B', Alpha: '#4FD35D', Beta: '#4F9BF5', Gamma: '#9B59F5' };
export const bandColour = (name: string) => BAND_COLOURS[name] ?? '#CCCCCC';

export function mulberry32(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** The 32-bit fold of the bands: start 17, then 31 × previous + round(7 × percent) + high frequency. */
export function textureSeed(bands: SpectrumBand[]): number {
  let seed = 17;
  for (const band of bands) seed = (Math.imul(31, seed) + Math.round(7 * band.percent) + band.rangeHz[1]) | 0;
  return seed >>> 0;
}

export function validBands(value: unknown): SpectrumBand[] {
  if (!Array.isArray(value)) return [];
  return value.filter(
    (b): b is SpectrumBand =>
      typeof b?.name === 'string' && typeof b?.percent === 'number' && Array.isArray(b?.rangeHz) && typeof b.rangeHz[0] === 'number' && typeof b.rangeHz[1] === 'number',
  );
}

export interface SpectrumCurve {
  from: number;
  to: number;
  freqs: Float64Array;
  values: Float64Array;
  max: number;
  yTop: number;
}

export function spectrumCurve(bands: SpectrumBand[]): SpectrumCurve {
  const from = bands[0].rangeHz[0];
  const to = bands[bands.length - 1].rangeHz[1];
  const levels = bands.map((b) => (b.percent / 100) * 0.136);
  const random = mulberry32(textureSeed(bands));
  const raw = Array.from({ length: POINTS }, () => random());
  const smooth = raw.map((v, i) => (raw[Math.max(0, i - 1)] + 2 * v + raw[Math.min(POINTS - 1, i + 1)]) / 4);
  const freqs = new Float64Array(POINTS);
  const values = new Float64Array(POINTS);
  let max = 0;
  for (let i = 0; i < POINTS; i++) {
    const f = from + ((to - from) * i) / (POINTS - 1);
    let level = levels[0];
    for (let b = 1; b < bands.length; b++) {
      const edge = bands[b - 1].rangeHz[1];
      level += (levels[b] - levels[b - 1]) / (1 + Math.exp(-(f - edge) / 0.4));
    }
    const v = level * (0.3 + 0.7 * smooth[i]) * Math.min(1, (f - from) / 1.2);
    freqs[i] = f;
    values[i] = v;
    if (v > max) max = v;
  }
  return { from, to, freqs, values, max, yTop: max > 0 ? 1.25 * max : 0.136 };
}

/** The band at a frequency: the lower one on a shared edge; -1 outside every band. */
export function bandAt(bands: SpectrumBand[], f: number): number {
  return bands.findIndex((b) => f >= b.rangeHz[0] && f <= b.rangeHz[1]);
}

/** The curve's value at a frequency, linearly interpolated. */
export function valueAt(curve: SpectrumCurve, f: number): number {
  const at = ((f - curve.from) / (curve.to - curve.from || 1)) * (POINTS - 1);
  const i = Math.min(POINTS - 2, Math.max(0, Math.floor(at)));
  const frac = Math.min(1, Math.max(0, at - i));
  return curve.values[i] * (1 - frac) + curve.values[i + 1] * frac;
}
