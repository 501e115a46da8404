import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DemoEcgGenerator } from '../demo/demoEcgGenerator';
import type { FinalScanResult } from '../hrv/finalScanResult';
import { encodeSequencedPacket } from '../packets/encode';
import { Replay, steadyEcg, type SampleSource } from '../testing/synthetic';
import { ManualClock } from './clock';
import { RozevAzuriro } from './rozevAzuriro';
import { directSectionTimer, setSectionTimer } from './sectionTimer';
import type { EngineOptions, LiveUpdate } from './types';

function rig(source: SampleSource, options: EngineOptions = {}) {
  const clock = new ManualClock();
  const updates: LiveUpdate[] = [];
  const results: FinalScanResult[] = [];
  const aborts: string[] = [];
  const log = { warns: [] as string[], infos: [] as string[] };
  const engine = new RozevAzuriro(
    {
      clock: clock.now,
      onLiveUpdate: (u) => updates.push(u),
      onResult: (r) => results.push(r),
      onAbort: (a) => aborts.push(a),
      ...options,
    },
    { warn: (t) => log.warns.push(t), info: (t) => log.infos.push(t) },
  );
  const replay = new Replay(engine, clock, source);
  const last = () => updates[updates.length - 1];
  return { clock, engine, replay, updates, results, aborts, log, last };
}

const flat: SampleSource = (n) => new Array(n).fill(0);

/** Seconds since markConnected at which the engine entered "scanning". */
function runUntilScanning(r: ReturnType<typeof rig>, limitSec = 60): number {
  const t0 = r.clock.ms;
  r.replay.run(limitSec, () => r.engine.getPhase() === 'scanning');
  return (r.clock.ms - t0) / 1000;
}

describe('RozevAzuriro', () => {
  it('only emits while connecting and keeps the payloads received then', () => {
    const r = rig(steadyEcg(75));
    r.engine.start();
    r.replay.run(1);
    expect(r.last()).toMatchObject({ phase: 'connecting', contact: 'WAITING', elapsedSec: 0 });
    expect(r.engine.bufferLength).toBe(250);
    r.engine.markConnected();
    r.engine.markConnected();
    expect(r.engine.getPhase()).toBe('calibrating');
    expect(r.engine.bufferLength).toBe(250);
  });

  it('ignores payloads in idle, done and aborted, not even counting them', () => {
    const r = rig(steadyEcg(75));
    const packet = encodeSequencedPacket(1, [1, 2, 3]);
    r.engine.ingest(packet);
    expect(r.engine.counters.packetsOk).toBe(0);
    r.engine.start();
    r.engine.stop();
    r.engine.ingest(packet);
    r.engine.ingest([1, 2]);
    expect(r.engine.counters.packetsOk + r.engine.counters.packetsRejected).toBe(0);
    expect(r.engine.bufferLength).toBe(0);
  });

  it('enters "scanning" at the 6.0 s calibration step at 120 bpm and finishes at 300 intervals', () => {
    const r = rig(steadyEcg(120));
    r.engine.start();
    r.engine.markConnected();
    expect(runUntilScanning(r)).toBe(6);
    expect(r.last()).toMatchObject({ phase: 'scanning', elapsedSec: 0, bpmAvg: 120 });
    r.replay.run(400);
    expect(r.engine.getPhase()).toBe('done');
    expect(r.results).toHaveLength(1);
    expect(r.last().validBeats).toBe(300);
    expect(r.results[0]).toMatchObject({ pulseAvg: 120, rrnn: 500, sdnn: 0 });
    expect(r.results[0].rrHistogram.counts.reduce((a, b) => a + b, 0)).toBe(300);
    expect(r.log.infos).toEqual([expect.stringMatching(/^\[RozevAzuriro\] BLE delivery: \d+ ok, 0 lost \(0\.00%\), 0 rejected/)]);
    expect(r.engine.getResult()).toBe(r.results[0]);
  });

  it('hands out one RR list per live-statistics step, not a fresh copy at every update', () => {
    const r = rig(steadyEcg(120));
    r.engine.start();
    r.engine.markConnected();
    runUntilScanning(r);
    const from = r.updates.length;
    r.replay.run(10);
    const scanning = r.updates.slice(from);
    const lists = new Set(scanning.map((u) => u.rrLive));
    // 100 updates in 10 s; the statistics move on at most once a second.
    expect(scanning).toHaveLength(100);
    expect(lists.size).toBeGreaterThan(5);
    expect(lists.size).toBeLessThanOrEqual(11);
  });

  it('waits until the buffer holds 12 s at 60 bpm', () => {
    const r = rig(steadyEcg(60));
    r.engine.start();
    r.engine.markConnected();
    expect(runUntilScanning(r)).toBe(12);
  });

  it('a 300-beat demo scan gives the demo rhythm', () => {
    const gen = new DemoEcgGenerator();
    const r = rig((n) => gen.next(n), { maxDurationSec: 600 });
    r.engine.start();
    r.engine.markConnected();
    r.replay.run(700);
    const res = r.results[0];
    expect(r.engine.getPhase()).toBe('done');
    expect(Math.abs(res.pulseAvg - 72)).toBeLessThanOrEqual(1);
    expect(Math.abs(res.rrnn - 834)).toBeLessThanOrEqual(5);
    expect(res.lfPercent).toBeGreaterThan(res.hfPercent);
    expect(res.hfPercent).toBeGreaterThan(res.vlfPercent);
    expect(res.ecgWaveform.samples.length).toBe(r.engine.bufferLength - (r.engine.getScanStartIndex() ?? 0));
    // The live count never went down.
    const counts = r.updates.map((u) => u.validBeats);
    for (let i = 1; i < counts.length; i++) expect(counts[i]).toBeGreaterThanOrEqual(counts[i - 1]);
  });

  it('aborts after more than 10 s without contact while scanning, naming 10 seconds', () => {
    const ecg = steadyEcg(75);
    const r = rig(ecg);
    r.engine.start();
    r.engine.markConnected();
    runUntilScanning(r);
    r.replay.run(20);
    r.replay.source = flat;
    r.replay.run(30);
    expect(r.engine.getPhase()).toBe('aborted');
    expect(r.aborts).toEqual(['Lost contact for 10s during scan']);
    expect(r.last().abortReason).toBe('Lost contact for 10s during scan');
    expect(r.log.infos).toEqual([]);
    expect(r.results).toEqual([]);
  });

  it('restarts calibration after more than 3 s without contact and gives up after five restarts', () => {
    const r = rig(flat);
    r.engine.start();
    r.engine.markConnected();
    const restarts: number[] = [];
    r.replay.run(120, () => {
      const u = r.last();
      if (u && (restarts.length === 0 || restarts[restarts.length - 1] !== u.calibRestartCount)) {
        restarts.push(u.calibRestartCount);
        if (u.calibRestartCount > 0) {
          expect(u.elapsedSec).toBe(0);
          expect(r.engine.bufferLength).toBe(0);
        }
      }
      return false;
    });
    expect(restarts).toEqual([0, 1, 2, 3, 4, 5]);
    expect(r.aborts).toEqual(['No contact after 5 calibration restarts']);
    expect(r.engine.getPhase()).toBe('aborted');
  });

  it('leaves out the peaks of a noise burst', () => {
    let i = 0;
    const ecg = steadyEcg(75);
    let burst = false;
    const source: SampleSource = (n) => ecg(n).map((v) => (burst ? v + (((i++ * 7919) % 13) - 6) * 120 : v));
    const r = rig(source);
    r.engine.start();
    r.engine.markConnected();
    runUntilScanning(r);
    r.replay.run(20);
    const burstStart = r.engine.bufferLength;
    burst = true;
    r.replay.run(5);
    const burstEnd = r.engine.bufferLength;
    burst = false;
    r.replay.run(20);
    const { closed, openStart } = r.engine.getBadRegions();
    expect(openStart).toBeNull();
    expect(closed).toHaveLength(1);
    expect(closed[0].start).toBeLessThanOrEqual(burstStart);
    expect(closed[0].end).toBeGreaterThanOrEqual(burstEnd);
    r.engine.stop();
    const res = r.results[0];
    // Beats every 200 samples at offset 95; those inside the region are dropped and the
    // interval bridging it is cleaned away.
    const start = r.engine.getScanStartIndex() ?? 0;
    const beats: number[] = [];
    for (let b = 95; b < r.engine.bufferLength - 60; b += 200) if (b >= start && !(b >= closed[0].start && b < closed[0].end)) beats.push(b);
    expect(res.rrHistogram.counts.reduce((a, b) => a + b, 0)).toBe(beats.length - 2);
    expect(res).toMatchObject({ pulseMin: 75, pulseMax: 75 });
  });

  it('counts lost 0xA3 packets and reports them in the summary', () => {
    const r = rig(steadyEcg(75));
    r.engine.start();
    r.engine.markConnected();
    r.replay.run(2);
    r.replay.seq += 3;
    r.replay.run(1);
    expect(r.engine.counters.packetsLost).toBe(3);
    expect(r.log.warns).toEqual([`[RozevAzuriro] 3 BLE packet(s) lost before seq ${(20 + 3) & 0xff} (total 3)`]);
    r.engine.stop();
    expect(r.log.infos).toEqual(['[RozevAzuriro] BLE delivery: 30 ok, 3 lost (9.09%), 0 rejected (bad checksum/header)']);
  });

  it.each([
    ['idle', () => {}],
    ['connecting', (r: ReturnType<typeof rig>) => r.engine.start()],
    ['calibrating', (r: ReturnType<typeof rig>) => (r.engine.start(), r.engine.markConnected(), r.replay.run(3))],
  ])('stop in %s gives "Stopped by user" without onAbort', (_phase, setup) => {
    const r = rig(steadyEcg(75));
    setup(r);
    const before = r.updates.length;
    r.engine.stop();
    expect(r.engine.getPhase()).toBe('aborted');
    expect(r.last().abortReason).toBe('Stopped by user');
    expect(r.updates.length).toBe(before + 1);
    expect(r.aborts).toEqual([]);
    expect(r.log.infos).toHaveLength(1);
  });

  it('stop while scanning builds the result; stop when done changes nothing but emits', () => {
    const r = rig(steadyEcg(75));
    r.engine.start();
    r.engine.markConnected();
    runUntilScanning(r);
    r.replay.run(15);
    r.engine.stop();
    expect(r.engine.getPhase()).toBe('done');
    expect(r.results).toHaveLength(1);
    expect(r.results[0].duration).toBe(15);
    const n = r.updates.length;
    r.engine.stop();
    expect(r.engine.getPhase()).toBe('done');
    expect(r.results).toHaveLength(1);
    expect(r.updates.length).toBe(n + 1);
  });

  it('gives up calibrating without data after 45 s, and names the last figures for a rhythm out of range', () => {
    const empty = rig(() => []);
    empty.engine.start();
    empty.engine.markConnected();
    empty.replay.run(60);
    expect(empty.aborts).toEqual(['Could not detect a stable heartbeat in 45s']);

    // A steady 190 bpm rhythm is found but lies outside the accepted range.
    const r = rig(steadyEcg(190));
    r.engine.start();
    r.engine.markConnected();
    r.replay.run(60);
    expect(r.aborts).toHaveLength(1);
    expect(r.aborts).toEqual(['Could not stabilize in 45s (last 190 BPM, variability 1%; accepted range 40-180 BPM at under 20%)']);
  });

  it('pins the rate to 250 only for a plausible measured rate', () => {
    const a = rig(steadyEcg(75), { fs: 200 });
    a.engine.start();
    a.engine.markConnected();
    a.replay.run(2.9);
    expect(a.last().ecgDisplaySampleRateHz).toBe(200);
    a.replay.run(0.3);
    expect(a.last().ecgDisplaySampleRateHz).toBe(250);
    a.engine.start();
    expect(a.engine.getSampleRate()).toBe(200);

    const b = rig(steadyEcg(75), { fs: 1000 });
    b.replay = new Replay(b.engine, b.clock, steadyEcg(75, 1000), 100);
    b.engine.start();
    b.replay.run(5);
    expect(b.engine.getSampleRate()).toBe(1000);
  });

  it('blanks the display from the start of an open bad region', () => {
    const r = rig(steadyEcg(75));
    r.engine.start();
    r.engine.markConnected();
    runUntilScanning(r);
    r.replay.run(10);
    r.replay.source = flat;
    r.replay.run(3);
    const { openStart } = r.engine.getBadRegions();
    expect(openStart).not.toBeNull();
    const d = r.engine.getEcgDisplay();
    expect(d.startIndex).toBe(r.engine.bufferLength - 1500);
    const from = (openStart ?? 0) - d.startIndex + 20;
    expect(from).toBeGreaterThan(0);
    expect(Math.max(...d.samples.slice(from).map(Math.abs))).toBeLessThan(5);
    expect(Math.max(...d.samples.slice(0, from - 40).map(Math.abs))).toBeGreaterThan(20);
  });

  describe('an option given as undefined keeps its default', () => {
    /** Starts a scan and replays until the engine stops or `seconds` pass. */
    const scanFor = (r: ReturnType<typeof rig>, seconds: number) => {
      r.engine.start();
      r.engine.markConnected();
      r.replay.run(seconds);
    };
    const noContact = 'No contact after 5 calibration restarts';

    // Keyed by every option, so a new option cannot be left out of the table.
    const defaults: { [K in keyof Required<EngineOptions>]: (unset: EngineOptions) => void } = {
      fs: (unset) => {
        const r = rig(steadyEcg(75), unset);
        expect(r.engine.getSampleRate()).toBe(250);
        scanFor(r, 2);
        expect(r.last().ecgDisplaySampleRateHz).toBe(250);
      },
      targetBeats: (unset) => {
        const r = rig(steadyEcg(120), unset);
        scanFor(r, 400);
        expect(r.engine.getPhase()).toBe('done');
        expect(r.last().validBeats).toBe(300);
        expect(r.results[0].duration).toBeLessThan(200);
      },
      maxDurationSec: (unset) => {
        const r = rig(steadyEcg(120), { targetBeats: 100_000, ...unset });
        scanFor(r, 400);
        expect(r.engine.getPhase()).toBe('done');
        expect(r.results[0].duration).toBe(360);
      },
      calMaxRestarts: (unset) => {
        const r = rig(flat, unset);
        scanFor(r, 120);
        expect(r.aborts).toEqual([noContact]);
      },
      onLiveUpdate: (unset) => {
        const r = rig(steadyEcg(120), unset);
        scanFor(r, 400);
        expect(r.updates).toEqual([]);
        expect(r.results).toHaveLength(1);
      },
      onResult: (unset) => {
        const r = rig(steadyEcg(120), unset);
        scanFor(r, 400);
        expect(r.results).toEqual([]);
        expect(r.engine.getResult()).toMatchObject({ pulseAvg: 120 });
      },
      onAbort: (unset) => {
        const r = rig(flat, unset);
        scanFor(r, 120);
        expect(r.aborts).toEqual([]);
        expect(r.last().abortReason).toBe(noContact);
      },
      clock: (unset) => {
        // The wall clock, moved by the replay through the faked system time.
        vi.useFakeTimers({ toFake: ['Date'] });
        try {
          const r = rig(steadyEcg(120), unset);
          vi.setSystemTime(r.clock.ms);
          const advance = r.clock.advance.bind(r.clock);
          r.clock.advance = (ms) => {
            advance(ms);
            vi.setSystemTime(r.clock.ms);
          };
          r.engine.start();
          r.engine.markConnected();
          expect(runUntilScanning(r)).toBe(6);
          r.replay.run(400);
          const twin = rig(steadyEcg(120));
          scanFor(twin, 400);
          expect(r.results[0].duration).toBe(twin.results[0].duration);
          expect(r.results[0]).toMatchObject({ pulseAvg: 120, rrnn: 500 });
        } finally {
          vi.useRealTimers();
        }
      },
    };

    it.each(Object.entries(defaults))('%s', (name, check) => check({ [name]: undefined }));
  });

  describe('section timer', () => {
    beforeEach(() => vi.spyOn(console, 'info').mockImplementation(() => {}));
    afterEach(() => setSectionTimer(directSectionTimer));

    it('runs the tick sections through the installed timer in order', () => {
      const labels: string[] = [];
      setSectionTimer((label, work) => {
        labels.push(label);
        return work();
      });
      const r = rig(steadyEcg(120));
      r.engine.start();
      r.engine.markConnected();
      runUntilScanning(r);
      labels.length = 0;
      r.replay.step();
      expect(labels).toEqual(['tick.assessContact', 'tick.watchdog', 'tick.updateLiveStats', 'tick.finishScan', 'tick.emit']);
    });
  });
});
