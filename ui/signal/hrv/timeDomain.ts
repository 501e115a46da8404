// Time-domain indices of a cleaned RR list (ms), unrounded.

export interface TimeDomain {
  pulseAvg: number;
  pulseMin: number;
  pulseMax: number;
  rrnn: number;
  sdnn: number;
  sdnnPerBeat: number;
  rmssd: number;
  pnn50: number;
  cv: number;
  vr: number;
  rrMax: number;
  rrMin: number;
}

export function mean(values: readonly number[]): number {
  if (values.length === 0) return 0;
  let s = 0;
  for (const v of values) s += v;
  return s / values.length;
}

/** Sample standard deviation (n − 1); 0 for one value or none. */
export function sampleSd(values: readonly number[]): number {
  const n = values.length;
  if (n <= 1) return 0;
  const m = mean(values);
  let s = 0;
  for (const v of values) s += (v - m) * (v - m);
  return Math.sqrt(s / (n - 1));
}

export function timeDomain(rr: readonly number[]): TimeDomain {
  const n = rr.length;
  if (n === 0) {
    return { pulseAvg: 0, pulseMin: 0, pulseMax: 0, rrnn: 0, sdnn: 0, sdnnPerBeat: 0, rmssd: 0, pnn50: 0, cv: 0, vr: 0, rrMax: 0, rrMin: 0 };
  }
  const rates = rr.map((v) => 60000 / v);
  const rrnn = mean(rr);
  const sdnn = sampleSd(rr);
  let sq = 0;
  let over50 = 0;
  for (let i = 1; i < n; i++) {
    const d = rr[i] - rr[i - 1];
    sq += d * d;
    if (Math.abs(d) > 50) over50++;
  }
  const rrMax = Math.max(...rr);
  const rrMin = Math.min(...rr);
  return {
    pulseAvg: mean(rates),
    pulseMin: Math.min(...rates),
    pulseMax: Math.max(...rates),
    rrnn,
    sdnn,
    sdnnPerBeat: sdnn / Math.sqrt(n),
    rmssd: n > 1 ? Math.sqrt(sq / (n - 1)) : 0,
    pnn50: n > 1 ? (over50 / n) * 100 : 0,
    cv: rrnn === 0 ? 0 : (sdnn / rrnn) * 100,
    vr: rrMax - rrMin,
    rrMax,
    rrMin,
  };
}
