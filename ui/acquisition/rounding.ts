// Rounding used throughout acquisition: whole numbers with halves going up,
// reported indices with two decimals decided on the exact double (away from zero).

export function roundHalfUp(x: number): number {
  return Math.floor(x + 0.5);
}

export function round2(x: number): number {
  return Number(x.toFixed(2));
}
