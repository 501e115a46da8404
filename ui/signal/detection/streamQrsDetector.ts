// QRS detector for the counted part of a scan; filters and windows fixed for 250 Hz.
import { forwardBackward, normalizePeak } from '../filters/zeroPhase';
import { firstMaxIndex } from './firstMax';

/** Third-order Butterworth 5–15 Hz at 250 Hz, as used (eight significant digits). */
export const STREAM_BANDPASS_B = [0.0015670104, 0, -0.0047010311, 0, 0.0047010311, 0, -0.0015670104] as const;
export const STREAM_BANDPASS_A = [1, -5.3681892, 12.137061, -14.794796, 10.256323, -3.8344266, 0.6041097] as const;
export const STREAM_SLOPE_H = [31.25, 51.25, 45, 5, -35, -56.25, -36.25] as const;

const INTEGRATION = 38;
const SUPPRESSION = 60;
const LEARNING = 500;

/** Forward-backward band-pass, normalised. */
export function streamBandpass(samples: ArrayLike<number>): Float64Array {
  return normalizePeak(forwardBackward(STREAM_BANDPASS_B, STREAM_BANDPASS_A, samples));
}

/** Forward-backward slope filter of the band-passed signal, normalised. */
export function streamSlope(band: ArrayLike<number>): Float64Array {
  return normalizePeak(forwardBackward(STREAM_SLOPE_H, [1], band));
}

/** Trailing 38-sample mean of the squared slope; N + 37 values. */
function integrate(slope: Float64Array): Float64Array {
  const n = slope.length;
  const y = new Float64Array(n + INTEGRATION - 1);
  for (let i = 0; i < n; i++) {
    const q = (slope[i] * slope[i]) / INTEGRATION;
    for (let k = i; k < i + INTEGRATION; k++) y[k] += q;
  }
  return y;
}

/** Local maxima of y, plateaus falling on both sides giving their middle. */
export function integratedCandidates(y: ArrayLike<number>): number[] {
  const m = y.length;
  const out: number[] = [];
  let k = 1;
  while (k <= m - 2) {
    if (y[k] > y[k - 1] && y[k] >= y[k + 1]) {
      let j = k;
      while (j + 1 < m && y[j + 1] === y[k]) j++;
      if (j < m - 1 && y[j + 1] < y[k]) out.push(Math.floor((k + j) / 2));
      k = j + 1;
    } else {
      k++;
    }
  }
  return out;
}

/** Highest first; each survivor suppresses the not-yet-suppressed candidates closer than 60 samples. */
export function suppressCandidates(candidates: readonly number[], y: ArrayLike<number>): number[] {
  const n = candidates.length;
  const order = Array.from({ length: n }, (_, i) => i);
  order.sort((p, q) => y[candidates[q]] - y[candidates[p]] || p - q);
  const suppressed = new Uint8Array(n);
  for (const i of order) {
    if (suppressed[i]) continue;
    const c = candidates[i];
    for (let j = i - 1; j >= 0 && c - candidates[j] < SUPPRESSION; j--) suppressed[j] = 1;
    for (let j = i + 1; j < n && candidates[j] - c < SUPPRESSION; j++) suppressed[j] = 1;
  }
  return candidates.filter((_, i) => !suppressed[i]);
}

export function StreamQrsDetector(samples: ArrayLike<number>): number[] {
  const n = samples.length;
  if (n === 0) return [];
  const band = streamBandpass(samples);
  const slope = streamSlope(band);
  const y = integrate(slope);
  const survivors = suppressCandidates(integratedCandidates(y), y);
  if (survivors.length < 2) return [];

  const learn = Math.min(y.length, LEARNING);
  let spk = -Infinity;
  let sum = 0;
  for (let i = 0; i < learn; i++) {
    if (y[i] > spk) spk = y[i];
    sum += y[i];
  }
  let npk = sum / learn;
  let threshold = npk + 0.25 * (spk - npk);
  const beats: number[] = [];
  for (const t of survivors) {
    const v = y[t];
    if (v >= threshold) {
      beats.push(firstMaxIndex(band, Math.max(0, t - INTEGRATION), Math.min(n, t + 1)));
      spk = 0.125 * v + 0.875 * spk;
    } else {
      npk = 0.125 * v + 0.875 * npk;
    }
    threshold = npk + 0.25 * (spk - npk);
  }
  return beats;
}
