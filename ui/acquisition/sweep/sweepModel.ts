// State of the live sweep between engine updates: vertical range, polarity, the queue of
// samples waiting to be drawn and the 48 polyline segments already written.
import { roundHalfUp } from '../../signal';

export const SWEEP_SECONDS = 6;
export const TAIL_SECONDS = 0.8;
export const SEGMENTS = 48;
export const MARGIN_PX = 6;
export const FIRST_QUEUE = 32;
export const PER_FRAME = 32;
export const BACKLOG = 512;
export const CATCH_UP = 256;
export const MIN_SPAN = 70;

export const WAITING_MESSAGE = 'Waiting for ECG data…';
export const STABILIZING_MESSAGE = 'Stabilizing ECG signal…';

export type Polarity = 'undecided' | 'upright' | 'inverted';

export interface SweepInput {
  samples: ArrayLike<number>;
  samplesStartIndex?: number;
  sampleRateHz: number;
  phase: string;
  contactOk: boolean;
  autoFlipPolarity: boolean;
}

export interface Point {
  x: number;
  y: number;
}

export function sweepRate(sampleRateHz: number): number {
  return Math.max(1, roundHalfUp(sampleRateHz));
}

export function sweepCapacity(rate: number): number {
  return Math.max(2, roundHalfUp(SWEEP_SECONDS * rate));
}

export function withheldTail(rate: number): number {
  return Math.max(0, roundHalfUp(TAIL_SECONDS * rate));
}

function finiteValues(x: ArrayLike<number>, to = x.length): number[] {
  const out: number[] = [];
  for (let i = 0; i < to; i++) if (Number.isFinite(x[i])) out.push(x[i]);
  return out;
}

function isDrawable(input: SweepInput, finite: number, rate: number): boolean {
  const blocked = ['connecting', 'calibrating', 'done', 'aborted'];
  if (blocked.includes(input.phase) || input.contactOk === false) return false;
  if (input.phase === 'scanning' && finite < Math.max(2, rate)) return false;
  return finite >= 2;
}

/** The message shown over the canvas for an input, or null. */
export function sweepMessage(input: SweepInput): string | null {
  const rate = sweepRate(input.sampleRateHz);
  const all = finiteValues(input.samples).length;
  if (all < 2) return WAITING_MESSAGE;
  if (!isDrawable(input, all, rate)) return STABILIZING_MESSAGE;
  const kept = finiteValues(input.samples, Math.max(0, input.samples.length - withheldTail(rate))).length;
  return kept < 2 ? STABILIZING_MESSAGE : null;
}

export function skewness(values: readonly number[]): number {
  const n = values.length;
  if (n < 3) return 0;
  let mean = 0;
  for (const v of values) mean += v;
  mean /= n;
  let m2 = 0;
  let m3 = 0;
  for (const v of values) {
    const d = v - mean;
    m2 += d * d;
    m3 += d * d * d;
  }
  m2 /= n;
  m3 /= n;
  return m2 === 0 ? 0 : m3 / m2 ** 1.5;
}

/** Robust low and high: the k-th smallest and largest with k = floor(0.35 % of n). */
export function robustRange(values: readonly number[]): { low: number; high: number } {
  const n = values.length;
  const sorted = new Float64Array(values).sort();
  const k = Math.floor(0.0035 * n);
  if (k < 2 || 2 * k >= n) return { low: sorted[0], high: sorted[n - 1] };
  return { low: sorted[k], high: sorted[n - 1 - k] };
}

export class SweepModel {
  width = 0;
  height = 0;
  stableLow: number | null = null;
  stableHigh: number | null = null;
  polarity: Polarity = 'undecided';
  prevEnd: number | null = null;
  prevDrawn: number[] | null = null;
  segments: Point[][] = [];
  written = 0;
  lastPoint: Point | null = null;
  lastSegment = -1;
  queue: number[] = [];
  budget = 0;
  lastFrameMs: number | null = null;
  layoutKey = '';
  domain = { low: -50, high: 50 };
  private capacity = 2;
  private rate = 1;

  constructor() {
    this.clear();
  }

  /** Forgets everything (undrawable trace or new layout). */
  clear(): void {
    this.stableLow = null;
    this.stableHigh = null;
    this.polarity = 'undecided';
    this.prevEnd = null;
    this.prevDrawn = null;
    this.emptySweep();
    this.layoutKey = '';
    this.domain = { low: -50, high: 50 };
  }

  private emptySweep(): void {
    this.segments = Array.from({ length: SEGMENTS }, () => []);
    this.written = 0;
    this.lastPoint = null;
    this.lastSegment = -1;
    this.queue = [];
    this.budget = 0;
    this.lastFrameMs = null;
  }

  hasSegments(): boolean {
    return this.segments.some((s) => s.length > 0);
  }

  /** Takes a new display window; true when a frame should be requested. */
  prepare(input: SweepInput, width: number, height: number): boolean {
    const rate = sweepRate(input.sampleRateHz);
    const all = finiteValues(input.samples);
    if (!isDrawable(input, all.length, rate) || width < 1 || height < 1) {
      this.clear();
      return false;
    }
    const keptCount = Math.max(0, input.samples.length - withheldTail(rate));
    const kept = Array.prototype.slice.call(input.samples, 0, keptCount) as number[];
    const keptFinite = kept.filter(Number.isFinite);
    if (keptFinite.length < 2) {
      this.clear();
      return false;
    }

    const capacity = sweepCapacity(rate);
    const key = `${width}x${height}x${capacity}`;
    if (key !== this.layoutKey) {
      this.clear();
      this.layoutKey = key;
    }
    this.width = width;
    this.height = height;
    this.capacity = capacity;
    this.rate = rate;

    // Decided before the range so that the range describes the trace as drawn.
    if (this.polarity === 'undecided') {
      this.polarity = input.autoFlipPolarity && skewness(all) <= -0.5 ? 'inverted' : 'upright';
    }
    const sign = this.polarity === 'inverted' ? -1 : 1;
    const drawn = sign === 1 ? keptFinite : keptFinite.map((v) => -v);
    this.updateDomain(drawn);

    const fresh = this.newPart(kept, input.samplesStartIndex);
    const finiteFresh = fresh.filter(Number.isFinite).map((v) => sign * v);
    const queued = this.written === 0 && this.queue.length === 0 ? finiteFresh.slice(-FIRST_QUEUE) : finiteFresh;
    for (const v of queued) this.queue.push(v);
    if (this.queue.length > capacity) this.queue.splice(0, this.queue.length - capacity);

    this.prevEnd = input.samplesStartIndex !== undefined ? input.samplesStartIndex + kept.length : null;
    this.prevDrawn = kept;
    return true;
  }

  private updateDomain(values: readonly number[]): void {
    const { low, high } = robustRange(values);
    this.stableLow = this.stableLow === null || low < this.stableLow ? low : this.stableLow + 0.05 * (low - this.stableLow);
    this.stableHigh =
      this.stableHigh === null || high > this.stableHigh ? high : this.stableHigh + 0.05 * (high - this.stableHigh);
    const centre = (this.stableLow + this.stableHigh) / 2;
    const span = Math.max(MIN_SPAN, this.stableHigh - this.stableLow);
    this.domain = { low: centre - 0.6 * span, high: centre + 0.6 * span };
  }

  private newPart(kept: number[], startIndex: number | undefined): number[] {
    if (startIndex !== undefined) {
      const end = startIndex + kept.length;
      if (this.prevEnd === null) return kept;
      if (end < this.prevEnd || startIndex > this.prevEnd) {
        this.emptySweep();
        return kept;
      }
      const count = Math.min(kept.length, end - this.prevEnd);
      return count > 0 ? kept.slice(kept.length - count) : [];
    }
    const prev = this.prevDrawn;
    if (prev && prev.length <= kept.length && prev.every((v, i) => Object.is(v, kept[i]))) return kept.slice(prev.length);
    if (this.written > 0) this.emptySweep();
    return kept;
  }

  /** One animation frame; true while samples remain queued. */
  frame(nowMs: number): boolean {
    const dt = this.lastFrameMs === null ? 1000 / 60 : Math.max(0, nowMs - this.lastFrameMs);
    this.lastFrameMs = nowMs;
    if (this.queue.length > 0) {
      this.budget += (dt / 1000) * this.rate;
      const take =
        this.queue.length > BACKLOG ? CATCH_UP : Math.min(this.queue.length, PER_FRAME, Math.max(1, Math.floor(this.budget)));
      this.budget = Math.max(0, this.budget - take);
      for (const v of this.queue.splice(0, take)) this.write(v);
    }
    return this.queue.length > 0;
  }

  private write(value: number): void {
    const c = this.capacity;
    const p = this.written % c;
    if (p === 0 && this.written > 0) {
      this.segments = Array.from({ length: SEGMENTS }, () => []);
      this.lastPoint = null;
      this.lastSegment = -1;
    }
    const h = Math.max(1, this.height - 2 * MARGIN_PX);
    const { low, high } = this.domain;
    const point = {
      x: (p / (c - 1)) * this.width,
      y: MARGIN_PX + h - ((value - low) / Math.max(1, high - low)) * h,
    };
    const seg = Math.min(SEGMENTS - 1, Math.floor(p / Math.ceil(c / SEGMENTS)));
    if (this.lastPoint && this.lastSegment !== seg) this.segments[seg].push(this.lastPoint);
    this.segments[seg].push(point);
    this.written++;
    this.lastPoint = point;
    this.lastSegment = seg;
  }
}
