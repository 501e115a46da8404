// Direct-form-I filtering from zero state, and its zero-phase (forward, then backward) use.

export type Samples = ArrayLike<number>;

/** y[n] = (Σ b[i]·x[n−i] − Σ_{i≥1} a[i]·y[n−i]) / a[0], terms before the start counting as 0. */
export function lfilterZero(b: readonly number[], a: readonly number[], input: Samples): Float64Array {
  // One element type keeps the loops monomorphic.
  const x = input instanceof Float64Array ? input : new Float64Array(input);
  const a0 = a[0];
  const bn = Float64Array.from(b, (v) => v / a0);
  const an = Float64Array.from(a, (v) => v / a0);
  const nb = bn.length;
  const na = an.length;
  const n = x.length;
  const y = new Float64Array(n);
  const warm = Math.min(n, Math.max(nb, na));
  // Same order of operations in both loops; the second one just skips the start-up bounds checks.
  for (let i = 0; i < warm; i++) {
    let acc = 0;
    for (let j = 0; j < nb && j <= i; j++) acc += bn[j] * x[i - j];
    for (let j = 1; j < na && j <= i; j++) acc -= an[j] * y[i - j];
    y[i] = acc;
  }
  if (nb === 7 && (na === 7 || na === 1)) {
    steady7(bn, an, x, y, warm);
    return y;
  }
  for (let i = warm; i < n; i++) {
    let acc = 0;
    for (let j = 0; j < nb; j++) acc += bn[j] * x[i - j];
    for (let j = 1; j < na; j++) acc -= an[j] * y[i - j];
    y[i] = acc;
  }
  return y;
}

/** The detector's seven-term filters with the coefficients in locals; same summation order as the generic loop. */
function steady7(bn: Float64Array, an: Float64Array, x: Float64Array, y: Float64Array, from: number): void {
  const [b0, b1, b2, b3, b4, b5, b6] = bn;
  const n = x.length;
  if (an.length === 1) {
    for (let i = from; i < n; i++) {
      y[i] = b0 * x[i] + b1 * x[i - 1] + b2 * x[i - 2] + b3 * x[i - 3] + b4 * x[i - 4] + b5 * x[i - 5] + b6 * x[i - 6];
    }
    return;
  }
  const [, a1, a2, a3, a4, a5, a6] = an;
  for (let i = from; i < n; i++) {
    y[i] =
      b0 * x[i] + b1 * x[i - 1] + b2 * x[i - 2] + b3 * x[i - 3] + b4 * x[i - 4] + b5 * x[i - 5] + b6 * x[i - 6] -
      a1 * y[i - 1] - a2 * y[i - 2] - a3 * y[i - 3] - a4 * y[i - 4] - a5 * y[i - 5] - a6 * y[i - 6];
  }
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
