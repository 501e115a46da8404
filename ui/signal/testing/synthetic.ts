// Synthetic signals and a replay driver for tests and benchmarks.
import { DEMO_WAVES } from '../demo/demoEcgGenerator';
import { ManualClock } from '../engine/clock';
import type { RozevAzuriro } from '../engine/rozevAzuriro';
import { encodeSequencedPacket } from '../packets/encode';

/** A noiseless demo-shaped ECG at a fixed rate (waves compressed for beats shorter than 0.8 s; beats start at `offsetSec`). */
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
      for (const { c, a, w } of DEMO_WAVES) {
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
