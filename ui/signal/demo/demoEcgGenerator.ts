// Deterministic synthetic ECG of the demo sensor: Gaussian P-QRS-T waves on a slowly varying rhythm.
import { Lcg } from './lcg';

export const DEMO_SEED = 0x135277b;
export const DEMO_FS = 250;

export interface Wave {
  c: number;
  a: number;
  w: number;
}

/** P, Q, R, S and T waves: centre (s into the beat), amplitude (counts), width (s). */
export const DEMO_WAVES: readonly Wave[] = [
  { c: 0.16, a: 7, w: 0.026 },
  { c: 0.36, a: -6, w: 0.009 },
  { c: 0.38, a: 52, w: 0.011 },
  { c: 0.405, a: -13, w: 0.013 },
  { c: 0.54, a: 15, w: 0.046 },
];

export class DemoEcgGenerator {
  readonly fs = DEMO_FS;
  readonly random = new Lcg(DEMO_SEED);
  sampleIndex = 0;
  beatStart = 0;
  currentRr: number;

  constructor() {
    this.currentRr = this.nextRrSeconds(0);
  }

  get elapsedSeconds(): number {
    return this.sampleIndex / this.fs;
  }

  nextRrSeconds(t: number): number {
    return (
      60 / 72 +
      0.012 * Math.sin(2 * Math.PI * 0.01 * t + 0.7) +
      0.03 * Math.sin(2 * Math.PI * 0.1 * t) +
      0.022 * Math.sin(2 * Math.PI * 0.25 * t + 1.3) +
      (this.random.next() - 0.5) * 0.01
    );
  }

  sampleAt(phase: number, time: number): number {
    let v = 0;
    for (const { c, a, w } of DEMO_WAVES) {
      const u = (phase - c) / w;
      v += a * Math.exp(-0.5 * u * u);
    }
    return v + 6 * Math.sin(2 * Math.PI * 0.25 * time) + (this.random.next() - 0.5) * 1.2;
  }

  next(count: number): number[] {
    const out = new Array<number>(count);
    for (let i = 0; i < count; i++) {
      const t = this.sampleIndex / this.fs;
      let p = t - this.beatStart;
      if (p >= this.currentRr) {
        this.beatStart += this.currentRr;
        this.currentRr = this.nextRrSeconds(t);
        p = t - this.beatStart;
      }
      out[i] = this.sampleAt(p, t);
      this.sampleIndex++;
    }
    return out;
  }
}
