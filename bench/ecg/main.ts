// ECG benchmarks: figures and ratios, printed. Nothing here is a test.
import { DemoEcgGenerator, PeakStream, RozevAzuriro, buildFinalScanResult, buildScanSubmission } from '../../ui/signal';
import { loadRecord100, matchBeats, type MatchFigures } from '../../ui/signal/fixtures';
import { ManualClock, Replay } from '../../ui/signal/testing';
import { sweepFrameTimes } from './sweepFrames';

const quiet = { warn: () => {}, info: () => {} };
const pct = (x: number) => `${(100 * x).toFixed(2)}%`;
const fmt = (x: number, d = 3) => x.toFixed(d);

function printMatch(label: string, m: MatchFigures): void {
  console.log(
    `${label}: annotated ${m.annotated}, detected ${m.detected}, matched ${m.truePositives}; ` +
      `sensitivity ${pct(m.sensitivity)}, positive predictivity ${pct(m.positivePredictivity)}, mean timing error ${fmt(m.meanErrorMs, 1)} ms`,
  );
}

function detectionBenchmarks(): void {
  const rec = loadRecord100();
  const fs = rec.sampleRateHz;
  for (const dc of [0, 300]) {
    const samples = Int16Array.from(rec.samples, (v) => v + dc);
    const t0 = performance.now();
    const peaks = new PeakStream().update(samples, fs);
    const ms = performance.now() - t0;
    printMatch(`record 100, PeakStream over 30 min, DC +${dc}`, matchBeats(rec.beats, peaks, fs));
    console.log(`  (PeakStream pass ${fmt(ms, 0)} ms)`);

    const clock = new ManualClock();
    const engine = new RozevAzuriro({ clock: clock.now, targetBeats: 5000, maxDurationSec: 1810 }, quiet);
    let at = 0;
    const replay = new Replay(engine, clock, (count) => Array.from(samples.subarray(at, (at += count))));
    engine.start();
    engine.markConnected();
    const w0 = performance.now();
    replay.run(2000);
    const wall = performance.now() - w0;
    const start = engine.getScanStartIndex() ?? 0;
    const regions = engine.getBadRegions();
    const bad = (i: number) =>
      (regions.openStart !== null && i >= regions.openStart) || regions.closed.some((r) => i >= r.start && i < r.end);
    const kept = engine.peakStream.peaks.filter((p) => p >= start && !bad(p));
    const annotated = rec.beats.filter((b) => b >= start && !bad(b));
    const result = engine.getResult();
    printMatch(`record 100, engine (5000 beats, 1810 s), DC +${dc}`, matchBeats(annotated, kept, fs));
    console.log(
      `  phase ${engine.getPhase()}, scan from ${fmt(start / fs, 1)} s, bad regions ${regions.closed.length}${regions.openStart !== null ? ' + open' : ''}, ` +
        `result pulseAvg ${result?.pulseAvg} bpm over ${result?.rrHistogram.counts.reduce((a, b) => a + b, 0)} cleaned intervals, replay ${fmt(wall, 0)} ms`,
    );
  }
}

/** A demo scan on a fake clock with live updates, timing each 100 ms step. */
function demoScan(seconds: number, withLiveUpdates: boolean) {
  const clock = new ManualClock();
  const gen = new DemoEcgGenerator();
  let emitted = 0;
  const engine = new RozevAzuriro(
    { clock: clock.now, targetBeats: 1_000_000, maxDurationSec: seconds, onLiveUpdate: withLiveUpdates ? () => emitted++ : undefined },
    quiet,
  );
  const replay = new Replay(engine, clock, (n) => gen.next(n));
  engine.start();
  engine.markConnected();
  const ticks: { len: number; ms: number }[] = [];
  const t0 = performance.now();
  while (engine.isScanning()) {
    const s = performance.now();
    replay.step();
    ticks.push({ len: engine.bufferLength, ms: performance.now() - s });
  }
  const wall = performance.now() - t0;
  return { engine, ticks, wall, simulatedMs: ticks.length * 100, emitted };
}

function engineBenchmarks(): void {
  demoScan(60, true); // warm-up
  const run = demoScan(610, true);
  const around = (n: number) => {
    const sel = run.ticks.filter((t) => Math.abs(t.len - n) <= 5000);
    return sel.reduce((s, t) => s + t.ms, 0) / sel.length;
  };
  const small = around(15_000);
  const large = around(150_000);
  const longest = Math.max(...run.ticks.map((t) => t.ms));
  console.log(
    `tick cost (demo ECG, live updates on): mean ${fmt(small)} ms at 15k samples, ${fmt(large)} ms at 150k; ratio 150k/15k ${fmt(large / small, 2)} (target <= 1.2)`,
  );
  console.log(`longest tick ${fmt(longest)} ms = ${fmt(longest / 100, 4)} of the 100 ms tick`);

  for (const live of [true, false]) {
    const r = demoScan(600, live);
    console.log(
      `offline replay of a 600 s scan${live ? ' with live updates' : ' without live updates'}: ${fmt(r.wall, 0)} ms wall for ` +
        `${fmt(r.simulatedMs / 1000, 1)} s simulated, real-time factor ${fmt(r.simulatedMs / r.wall, 0)}x (target >= 1000x)`,
    );
  }

  const result = run.engine.getResult();
  if (!result) return;
  const rr = Array.from({ length: 720 }, (_, i) => 833 + 25 * Math.sin(i / 5));
  const samples = new Int16Array(150_000).map((_, i) => (i * 37) % 101);
  const reps = 30;
  let t0 = performance.now();
  for (let i = 0; i < reps; i++) buildFinalScanResult({ rr, scanStartMs: 0, scanEndMs: 600_000, fs: 250, samples });
  const build = (performance.now() - t0) / reps;
  t0 = performance.now();
  for (let i = 0; i < reps; i++) JSON.stringify(buildScanSubmission({ result, deviceName: 'x', deviceModel: 'Core', now: new Date() }));
  const body = (performance.now() - t0) / reps;
  console.log(
    `FinalScanResult build (720 intervals, 150k samples): ${fmt(build, 2)} ms; ScanSubmission build + JSON of a 600 s result: ${fmt(body, 2)} ms`,
  );
}

export async function main(args: string[]): Promise<void> {
  detectionBenchmarks();
  engineBenchmarks();
  if (!args.includes('--no-browser')) {
    try {
      const f = await sweepFrameTimes();
      console.log(
        `live sweep in headless Chromium, 1200 x 288 at DPR 2: ${f.frames} frames, frame work p50 ${fmt(f.p50, 2)} ms, p95 ${fmt(f.p95, 2)} ms, ` +
          `max ${fmt(f.max, 2)} ms; frame interval p95 ${fmt(f.intervalP95, 1)} ms; glow passes ${pct(f.glowShare)} of draw time`,
      );
    } catch (e) {
      console.log(`live sweep frame time: not measured (${(e as Error).message})`);
    }
  }
}
