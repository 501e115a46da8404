// Incremental beat finder over the growing sample buffer: overlapping 2000-sample windows
// every 250 samples, each examined once, into an append-only position list.
import { roundHalfUp } from '../rounding';
import { StreamQrsDetector } from './streamQrsDetector';

export const PEAK_WINDOW = 2000;
export const PEAK_HOP = 250;

export class PeakStream {
  peaks: number[] = [];
  private nextWindowStart = 0;
  private lastFs: number | null = null;
  private lastLength = 0;

  reset(): void {
    this.peaks = [];
    this.nextWindowStart = 0;
    this.lastFs = null;
    this.lastLength = 0;
  }

  /** `buffer` may be a view; only the windows new since the last call are examined. */
  update(buffer: ArrayLike<number> & { subarray?: (a: number, b: number) => ArrayLike<number> }, fs: number): number[] {
    if ((this.lastFs !== null && fs !== this.lastFs) || buffer.length < this.lastLength) this.reset();
    this.lastFs = fs;
    this.lastLength = buffer.length;
    const spacing = roundHalfUp(0.2 * fs);
    const offer = (list: number[], p: number) => {
      if (list.length === 0 || p >= list[list.length - 1] + spacing) list.push(p);
    };

    if (buffer.length < PEAK_WINDOW) {
      if (buffer.length < roundHalfUp(0.5 * fs)) return [];
      const fresh: number[] = [];
      for (const p of StreamQrsDetector(buffer)) offer(fresh, p);
      return fresh;
    }
    for (let w = this.nextWindowStart; w + PEAK_WINDOW <= buffer.length; w += PEAK_HOP) {
      const win = buffer.subarray ? buffer.subarray(w, w + PEAK_WINDOW) : Array.prototype.slice.call(buffer, w, w + PEAK_WINDOW);
      for (const p of StreamQrsDetector(win)) offer(this.peaks, w + p);
      this.nextWindowStart = w + PEAK_HOP;
    }
    return this.peaks.slice();
  }
}
