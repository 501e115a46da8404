// Frequency-domain indices: 4 Hz resampling, linear detrend, Welch with a periodic Hann window.

export interface BandPowers {
  vlf: number;
  lf: number;
  hf: number;
}

export interface FrequencyDomain {
  vlfPercent: number;
  lfPercent: number;
  hfPercent: number;
  lfnu: number;
  hfnu: number;
}

const RESAMPLE_HZ = 4;
const STEP_S = 1 / RESAMPLE_HZ;
const BANDS = { vlf: [0.0033, 0.04], lf: [0.04, 0.15], hf: [0.15, 0.4] } as const;

/** Evenly resampled interval series (ms), each interval placed at the beat that ends it; null when too short. */
export function resampleRr(rr: readonly number[]): Float64Array | null {
  const n = rr.length;
  const t = new Float64Array(n);
  let acc = 0;
  for (let i = 0; i < n; i++) {
    acc += rr[i] / 1000;
    t[i] = acc;
  }
  const last = t[n - 1];
  if (!(last > 0)) return null;
  const k = Math.floor(last / STEP_S);
  if (k < 16) return null;
  const out = new Float64Array(k);
  let i = 0;
  for (let j = 0; j < k; j++) {
    const tau = STEP_S * j;
    if (tau <= t[0]) out[j] = rr[0];
    else if (tau >= last) out[j] = rr[n - 1];
    else {
      while (!(t[i] < tau && tau <= t[i + 1])) i++;
      const span = t[i + 1] - t[i];
      const frac = span === 0 ? 0 : (tau - t[i]) / span;
      out[j] = rr[i] + frac * (rr[i + 1] - rr[i]);
    }
  }
  return out;
}

/** Subtracts the least-squares line over the point index, in place. */
export function detrendLinear(x: Float64Array): Float64Array {
  const k = x.length;
  const c = (k - 1) / 2;
  let sx = 0;
  let sxx = 0;
  let sy = 0;
  for (let j = 0; j < k; j++) {
    const u = j - c;
    sxx += u * u;
    sx += u * x[j];
    sy += x[j];
  }
  const slope = sxx === 0 ? 0 : sx / sxx;
  const offset = sy / k;
  for (let j = 0; j < k; j++) x[j] -= offset + slope * (j - c);
  return x;
}

/** One-sided power spectral density (per Hz) averaged over 50 %-overlapping segments. */
export function welchPsd(x: Float64Array, fs: number): { freqs: Float64Array; psd: Float64Array; segment: number } {
  const k = x.length;
  const s = Math.min(256, k);
  const hop = s - Math.floor(s / 2);
  const segments = 1 + Math.floor((k - s) / hop);
  const bins = Math.floor(s / 2) + 1;
  const w = new Float64Array(s);
  let u = 0;
  for (let i = 0; i < s; i++) {
    w[i] = 0.5 - 0.5 * Math.cos((2 * Math.PI * i) / s);
    u += w[i] * w[i];
  }
  const cos = new Float64Array(s);
  const sin = new Float64Array(s);
  for (let i = 0; i < s; i++) {
    cos[i] = Math.cos((2 * Math.PI * i) / s);
    sin[i] = Math.sin((2 * Math.PI * i) / s);
  }
  const psd = new Float64Array(bins);
  const seg = new Float64Array(s);
  for (let g = 0; g < segments; g++) {
    const start = g * hop;
    let m = 0;
    for (let i = 0; i < s; i++) m += x[start + i];
    m /= s;
    for (let i = 0; i < s; i++) seg[i] = (x[start + i] - m) * w[i];
    for (let b = 0; b < bins; b++) {
      let re = 0;
      let im = 0;
      for (let i = 0, idx = 0; i < s; i++) {
        re += seg[i] * cos[idx];
        im -= seg[i] * sin[idx];
        idx += b;
        if (idx >= s) idx -= s;
      }
      let p = (re * re + im * im) / (fs * u);
      if (b !== 0 && b !== bins - 1) p *= 2;
      psd[b] += p;
    }
  }
  const freqs = new Float64Array(bins);
  for (let b = 0; b < bins; b++) {
    psd[b] /= segments;
    freqs[b] = (fs * b) / s;
  }
  return { freqs, psd, segment: s };
}

/** VLF, LF and HF power of a cleaned RR list (ms²); null when the list is too short. */
export function bandPowers(rr: readonly number[]): BandPowers | null {
  if (rr.length < 8) return null;
  const series = resampleRr(rr);
  if (!series) return null;
  const { freqs, psd, segment } = welchPsd(detrendLinear(series), RESAMPLE_HZ);
  const df = RESAMPLE_HZ / segment;
  const band = ([lo, hi]: readonly [number, number]) => {
    let p = 0;
    for (let b = 0; b < freqs.length; b++) if (freqs[b] >= lo && freqs[b] < hi) p += psd[b] * df;
    return p;
  };
  return { vlf: band(BANDS.vlf), lf: band(BANDS.lf), hf: band(BANDS.hf) };
}

export function frequencyDomain(rr: readonly number[]): FrequencyDomain {
  const zero = { vlfPercent: 0, lfPercent: 0, hfPercent: 0, lfnu: 0, hfnu: 0 };
  const p = bandPowers(rr);
  if (!p) return zero;
  const total = p.vlf + p.lf + p.hf;
  const lfhf = p.lf + p.hf;
  return {
    vlfPercent: total === 0 ? 0 : (100 * p.vlf) / total,
    lfPercent: total === 0 ? 0 : (100 * p.lf) / total,
    hfPercent: total === 0 ? 0 : (100 * p.hf) / total,
    lfnu: lfhf === 0 ? 0 : (100 * p.lf) / lfhf,
    hfnu: lfhf === 0 ? 0 : (100 * p.hf) / lfhf,
  };
}
