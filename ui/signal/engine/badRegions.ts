// Stretches judged without thumb contact: closed [start, end) ranges plus at most one open region.
import type { BadRegion } from './types';

export class BadRegions {
  closed: BadRegion[] = [];
  openStart: number | null = null;

  clear(): void {
    this.closed = [];
    this.openStart = null;
  }

  open(at: number): void {
    this.openStart = at;
  }

  openUnlessOpen(at: number): void {
    if (this.openStart === null) this.openStart = at;
  }

  close(at: number): void {
    if (this.openStart === null) return;
    this.closed.push({ start: this.openStart, end: at });
    this.openStart = null;
  }

  contains(index: number): boolean {
    if (this.openStart !== null && index >= this.openStart) return true;
    for (const r of this.closed) if (index >= r.start && index < r.end) return true;
    return false;
  }

  /** Zeroes the samples of `window` (whose first sample is buffer index `startIndex`) inside bad stretches. */
  blank(window: Float64Array | number[], startIndex: number): void {
    const end = startIndex + window.length;
    const zero = (from: number, to: number) => {
      for (let i = Math.max(from, startIndex); i < Math.min(to, end); i++) window[i - startIndex] = 0;
    };
    for (const r of this.closed) zero(r.start, r.end);
    if (this.openStart !== null) zero(this.openStart, end);
  }
}
