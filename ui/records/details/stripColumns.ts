// The stored strip reduced to what its canvas can show: at 80 px per second a pixel column holds
// about three samples, and a polyline through them draws no more than a vertical run from the
// column's lowest to its highest value. So each column keeps its two extremes, in the order they
// came, at their own positions: every peak stays, however narrow, and the path has at most two
// points per column.

export interface StripPoints {
  /** Horizontal position of each kept sample, in strip pixels. */
  x: Float64Array;
  /** Its value (filtered and scaled). */
  v: Float64Array;
  count: number;
}

/** The extremes of every pixel column of `values` drawn at `pxPerSample` pixels per sample. */
export function columnExtremes(values: ArrayLike<number>, pxPerSample: number): StripPoints {
  const n = values.length;
  const x = new Float64Array(Math.min(n, 2 * (Math.floor((n - 1) * pxPerSample) + 2)));
  const v = new Float64Array(x.length);
  let count = 0;
  let k = 0;
  while (k < n) {
    const column = Math.floor(k * pxPerSample);
    let lo = k;
    let hi = k;
    let end = k + 1;
    while (end < n && Math.floor(end * pxPerSample) === column) {
      if (values[end] < values[lo]) lo = end;
      if (values[end] > values[hi]) hi = end;
      end++;
    }
    const first = Math.min(lo, hi);
    const second = Math.max(lo, hi);
    x[count] = first * pxPerSample;
    v[count++] = values[first];
    if (second !== first) {
      x[count] = second * pxPerSample;
      v[count++] = values[second];
    }
    k = end;
  }
  return { x, v, count };
}
