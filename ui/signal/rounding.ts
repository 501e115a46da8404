// Rounding used throughout the signal chain and the scanning pages: whole numbers with halves
// going up, reported indices with two decimals decided on the exact double (away from zero).

export function roundHalfUp(x: number): number {
  // Math.round is exact on every double (x + 0.5 is not: 0.49999999999999994 + 0.5 rounds to 1);
  // the + 0 turns the -0 it gives for -0.5 … -0 into 0.
  return Math.round(x) + 0;
}

export function round2(x: number): number {
  return Number(x.toFixed(2));
}
