// Synthetic signals and a replay driver for tests and benchmarks.
import { ManualClock } from '../engine/clock';
import type { RozevAzuriro } from '../engine/rozevAzuriro';
import { encodeSequencedPacket } from '../packets/encode';

const WAVES = [
  { c: 0.16, a: 7, w: 0.026 },
  { c: 0.36, a: -6, w: 0.009 },
  { c: 0.38, a: 52, w: 0.011 },
  { c: 0.405, a: -13, w: 0.013 },
  { c: 0.54, a: 15, w: 0.046 },
];

/** A noiseless ECG beating every `rrSec` seconds (beats start at `offsetSec`). */
export function steadyEcg(bpm: number, fs = 250, offsetSec = 0): (count: number) => number[] {
  const rr = 60 / bpm;
  const scale = Math.min(1, rr / 0.8);
  let index = 0;
  return (count) => {
    const out: number[] = [];
    for (let i = 0; i < count; i++, index++) {
      const t = index / fs - offsetSec;
      const p = ((t % rr) + rr) % rr;
      let v = 0;
      for (const { c, a, w } of WAVES) {
        const u = (p - c * scale) / w;
        v += a * Math.exp(-0.5 * u * u);
      }
      out.push(v);
    }
    return out;
  };
}

export type SampleSource = (count: number) => number[];

/** Drives an engine like a page does: 25 samples as one 0xA3 packet, then a tick, every 100 ms. */
export class Replay {
  seq = 0;
  constructor(
    readonly engine: RozevAzuriro,
    readonly clock: ManualClock,
    public source: SampleSource,
    readonly samplesPerTick = 25,
  ) {}

  step(): void {
    this.clock.advance(100);
    const samples = this.source(this.samplesPerTick);
    if (samples.length > 0) this.engine.ingest(encodeSequencedPacket(this.seq++ & 0xff, samples));
    this.engine.tick();
  }

  /** Steps until the engine is no longer busy or `seconds` have passed; returns the steps taken. */
  run(seconds: number, until?: () => boolean): number {
    const steps = Math.round(seconds * 10);
    for (let i = 0; i < steps; i++) {
      if (!this.engine.isScanning() || until?.()) return i;
      this.step();
    }
    return steps;
  }
}
