/** Lowest index in [from, to) holding the largest value; -1 when the range is empty. */
export function firstMaxIndex(x: ArrayLike<number>, from: number, to: number): number {
  let best = -1;
  let bestValue = -Infinity;
  for (let i = from; i < to; i++) {
    if (best < 0 || x[i] > bestValue) {
      best = i;
      bestValue = x[i];
    }
  }
  return best;
}
