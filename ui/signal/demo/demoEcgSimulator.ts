// The demo sensor's packet stream: every 40 ms, the samples due since the last packet (at most 125).
import { encodePlainPacket } from '../packets/encode';
import { roundHalfUp } from '../rounding';
import { DemoEcgGenerator } from './demoEcgGenerator';

export const DEMO_PACKET_EVERY_MS = 40;
const MAX_SAMPLES = 125;

export interface SimulatorTimers {
  now(): number;
  setInterval(fn: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

const browserTimers: SimulatorTimers = {
  now: () => Date.now(),
  setInterval: (fn, ms) => setInterval(fn, ms),
  clearInterval: (h) => clearInterval(h as ReturnType<typeof setInterval>),
};

export class DemoEcgSimulator {
  timer: unknown = null;
  generator = new DemoEcgGenerator();
  lastEmitMs = 0;

  constructor(private readonly timers: SimulatorTimers = browserTimers) {}

  get running(): boolean {
    return this.timer !== null;
  }

  start(onPacket: (packet: Uint8Array) => void): void {
    this.stop();
    this.generator = new DemoEcgGenerator();
    this.lastEmitMs = this.timers.now();
    this.timer = this.timers.setInterval(() => {
      const now = this.timers.now();
      const n = roundHalfUp(((now - this.lastEmitMs) * this.generator.fs) / 1000);
      if (n <= 0) return;
      const samples = this.generator.next(Math.min(n, MAX_SAMPLES));
      this.lastEmitMs = now;
      onPacket(encodePlainPacket(samples));
    }, DEMO_PACKET_EVERY_MS);
  }

  stop(): void {
    if (this.timer !== null) this.timers.clearInterval(this.timer);
    this.timer = null;
  }
}
