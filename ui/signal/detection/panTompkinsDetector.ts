// Pan–Tompkins detector for the short windows of contact checks and calibration.
import { roundHalfUp } from '../rounding';
import { firstMaxIndex } from './firstMax';

export function PanTompkinsDetector(x: ArrayLike<number>, fs: number): number[] {
  const n = x.length;
  if (n < roundHalfUp(0.5 * fs) || n === 0) return [];

  // Integer low-pass, high-pass and five-point derivative of the published design.
  const y = new Float64Array(n);
  for (let i = 0; i < n; i++) {
    y[i] =
      (i >= 1 ? 2 * y[i - 1] : 0) -
      (i >= 2 ? y[i - 2] : 0) +
      x[i] -
      (i >= 6 ? 2 * x[i - 6] : 0) +
      (i >= 12 ? x[i - 12] : 0);
  }
  const z = new Float64Array(n);
  for (let i = 0; i < n; i++) {
    z[i] =
      (i >= 1 ? z[i - 1] : 0) -
      y[i] / 32 +
      (i >= 16 ? y[i - 16] : 0) -
      (i >= 17 ? y[i - 17] : 0) +
      (i >= 32 ? y[i - 32] / 32 : 0);
  }
  const d = new Float64Array(n);
  for (let i = 0; i < n; i++) {
    d[i] = (2 * z[i] + (i >= 1 ? z[i - 1] : 0) - (i >= 3 ? z[i - 3] : 0) - (i >= 4 ? 2 * z[i - 4] : 0)) / 8;
  }

  // Centred moving-window integration of the squared derivative.
  const w = Math.max(5, roundHalfUp(0.15 * fs));
  const h = Math.floor(w / 2);
  const m = new Float64Array(n);
  for (let i = 0; i < n; i++) {
    let s = 0;
    const to = Math.min(n, i - h + w);
    for (let k = Math.max(0, i - h); k < to; k++) s += d[k] * d[k];
    m[i] = s / w;
  }

  const learn = Math.min(n, roundHalfUp(2 * fs));
  let peak = -Infinity;
  let sum = 0;
  for (let i = 0; i < learn; i++) {
    if (m[i] > peak) peak = m[i];
    sum += m[i];
  }
  let spki = peak / 3;
  let npki = sum / Math.max(1, learn) / 2;
  let thr1 = npki + 0.25 * (spki - npki);
  let thr2 = 0.5 * thr1;

  const refractory = roundHalfUp(0.2 * fs);
  const tWave = roundHalfUp(0.36 * fs);
  const shift = roundHalfUp(w / 2) + 6;
  const e = roundHalfUp(0.05 * fs);
  const rPosition = (cand: number): number => {
    const c = cand - shift;
    const at = firstMaxIndex(z, Math.max(0, c - e), Math.min(n, c + e + 1));
    return at < 0 ? Math.max(0, c) : at;
  };
  const slopeAt = (cand: number): number => {
    let s = 0;
    const to = Math.min(n, cand + 5);
    for (let k = Math.max(0, cand - 5); k < to; k++) s = Math.max(s, Math.abs(d[k]));
    return s;
  };

  const beats: number[] = [];
  let q = -1000000000;
  let sq = 0;
  for (let i = 1; i <= n - 2; i++) {
    if (!(m[i] > m[i - 1] && m[i] >= m[i + 1])) continue;
    const v = m[i];
    const s = slopeAt(i);
    if (v >= thr1 && i - q > refractory) {
      if (i - q < tWave && q >= 0 && s < 0.5 * sq) {
        npki = 0.125 * v + 0.875 * npki;
      } else {
        beats.push(rPosition(i));
        q = i;
        sq = s;
        spki = 0.125 * v + 0.875 * spki;
      }
    } else if (v >= thr1) {
      // within the refractory time: nothing changes
    } else if (v >= thr2 && i - q > refractory) {
      beats.push(rPosition(i));
      q = i;
      sq = s;
      spki = 0.25 * v + 0.75 * spki;
    } else {
      npki = 0.125 * v + 0.875 * npki;
    }
    thr1 = npki + 0.25 * (spki - npki);
    thr2 = 0.5 * thr1;
  }
  return beats;
}
