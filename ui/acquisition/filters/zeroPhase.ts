// Direct-form-I filtering from zero state, and its zero-phase (forward, then backward) use.

export type Samples = ArrayLike<number>;

/** y[n] = (Σ b[i]·x[n−i] − Σ_{i≥1} a[i]·y[n−i]) / a[0], terms before the start counting as 0. */
export function lfilterZero(b: readonly number[], a: readonly number[], x: Samples): Float64Array {
  const a0 = a[0];
  const bn = b.map((v) => v / a0);
  const an = a.map((v) => v / a0);
  const n = x.length;
  const y = new Float64Array(n);
  for (let i = 0; i < n; i++) {
    let acc = 0;
    for (let j = 0; j < bn.length && j <= i; j++) acc += bn[j] * x[i - j];
    for (let j = 1; j < an.length && j <= i; j++) acc -= an[j] * y[i - j];
    y[i] = acc;
  }
  return y;
}

/** Forward, then over the reversed result, then reversed back. */
export function forwardBackward(b: readonly number[], a: readonly number[], x: Samples): Float64Array {
  const fwd = lfilterZero(b, a, x);
  fwd.reverse();
  const back = lfilterZero(b, a, fwd);
  back.reverse();
  return back;
}

/** Divides by the largest absolute value (by 1 when that is 0), in place. */
export function normalizePeak(x: Float64Array): Float64Array {
  let peak = 0;
  for (let i = 0; i < x.length; i++) {
    const v = Math.abs(x[i]);
    if (v > peak) peak = v;
  }
  const d = peak === 0 ? 1 : peak;
  for (let i = 0; i < x.length; i++) x[i] /= d;
  return x;
}
