// Growable buffer of raw samples: amortised appends, windows handed out as views (no copy).

export class SampleBuffer {
  private data: Int16Array;
  private size = 0;

  constructor(initialCapacity = 16384) {
    this.data = new Int16Array(Math.max(16, initialCapacity));
  }

  get length(): number {
    return this.size;
  }

  clear(): void {
    this.size = 0;
  }

  append(samples: ArrayLike<number>): void {
    const need = this.size + samples.length;
    if (need > this.data.length) {
      let cap = this.data.length;
      while (cap < need) cap *= 2;
      const grown = new Int16Array(cap);
      grown.set(this.data.subarray(0, this.size));
      this.data = grown;
    }
    this.data.set(samples, this.size);
    this.size = need;
  }

  /** A live view of [from, to); valid until the next append. */
  view(from = 0, to = this.size): Int16Array {
    return this.data.subarray(Math.max(0, from), Math.min(this.size, to));
  }

  /** A view of the last `count` samples (fewer if the buffer is shorter). */
  last(count: number): Int16Array {
    return this.view(this.size - count, this.size);
  }
}
