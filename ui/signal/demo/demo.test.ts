import { describe, expect, it } from 'vitest';
import { decodeSensorPacket } from '../packets/decode';
import { encodePlainPacket } from '../packets/encode';
import { DemoEcgGenerator, DEMO_SEED } from './demoEcgGenerator';
import { DemoEcgSimulator, type SimulatorTimers } from './demoEcgSimulator';
import { Lcg } from './lcg';

function fakeTimers() {
  let now = 5000;
  let tick: (() => void) | null = null;
  const timers: SimulatorTimers = {
    now: () => now,
    setInterval: (fn) => ((tick = fn), 1),
    clearInterval: () => (tick = null),
  };
  return { timers, fire: (after: number) => ((now += after), tick?.()), active: () => tick !== null };
}

describe('demo ECG', () => {
  it('draws from the 32-bit LCG seeded with 0x135277b', () => {
    const lcg = new Lcg(DEMO_SEED);
    let state = BigInt(DEMO_SEED);
    for (let i = 0; i < 5; i++) {
      state = (1664525n * state + 1013904223n) % 2n ** 32n;
      expect(lcg.next()).toBe(Number(state) / 2 ** 32);
    }
  });

  it('replays the same sequence from every fresh generator, beating at about 72 bpm', () => {
    const a = new DemoEcgGenerator().next(250 * 60);
    expect(new DemoEcgGenerator().next(250 * 60)).toEqual(a);
    // R waves: local maxima above 30 counts.
    const peaks = a.flatMap((v, i) => (v > 30 && v >= (a[i - 1] ?? -Infinity) && v > (a[i + 1] ?? -Infinity) ? [i] : []));
    expect(peaks.length).toBeGreaterThanOrEqual(71);
    expect(peaks.length).toBeLessThanOrEqual(73);
    expect(Math.abs(peaks[0] - 0.38 * 250)).toBeLessThanOrEqual(1);
  });

  it('ends a beat when its phase reaches the interval, drawing the next interval first', () => {
    const g = new DemoEcgGenerator();
    const first = g.currentRr;
    g.next(Math.ceil(first * 250) + 1);
    expect(g.beatStart).toBe(first);
    expect(g.currentRr).not.toBe(first);
    expect(g.elapsedSeconds).toBe(g.sampleIndex / 250);
  });

  it('sends about ten samples per 40 ms packet and at most 125 after a delay', () => {
    const t = fakeTimers();
    const sim = new DemoEcgSimulator(t.timers);
    const packets: Uint8Array[] = [];
    sim.start((p) => packets.push(p));
    expect(sim.running).toBe(true);
    t.fire(40);
    t.fire(600);
    t.fire(1);
    t.fire(2);
    expect(packets.map((p) => p.length)).toEqual([23, 253, 2 * 1 + 3]);
    expect(packets.every((p) => p[0] === 0xa2 && decodeSensorPacket(p).ok)).toBe(true);
    sim.stop();
    expect(sim.running).toBe(false);
    expect(t.active()).toBe(false);
  });

  it('replays from the start on every start', () => {
    const t = fakeTimers();
    const sim = new DemoEcgSimulator(t.timers);
    const seen: number[][] = [];
    const collect = (p: Uint8Array) => {
      const d = decodeSensorPacket(p);
      if (d.ok) seen.push(Array.from(d.samples));
    };
    sim.start(collect);
    t.fire(40);
    sim.start(collect);
    t.fire(40);
    expect(seen[1]).toEqual(seen[0]);
  });

  it.each([
    [40000, [0x7f, 0xff]],
    [-1, [0xff, 0xff]],
    [-40000, [0x80, 0x00]],
    [2.5, [0x00, 0x03]],
    [-2.5, [0xff, 0xfe]],
    [0.49999999999999994, [0x00, 0x00]],
  ])('writes the sample %d as %j', (v, bytes) => {
    const p = encodePlainPacket([v]);
    expect([p[2], p[3]]).toEqual(bytes);
    expect(p[1]).toBe(5);
  });
});
