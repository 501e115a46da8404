// What a user feels in the real window, measured inside the page: animation frames, the
// longest stretch the page's thread was kept from a 5 ms timer (a task, or a rendering
// update, that long), and when the page's 100 ms repeating timers (the engine's tick) ran.
// Installed by a script, read back as figures. Nothing here is part of the interface.
import type { Velmora } from '../../e2e/lib/velmora';

/** Installs the probe (idle until started); wraps setInterval so that 100 ms timers made from now on are seen. */
export const INSTALL_PROBE = `
  if (window.__benchProbe) return;
  const probe = { on: false, frames: [], gaps: [], ticks: [], tickWork: [], frameWork: [], startedAt: 0, endedAt: 0 };
  window.__benchProbe = probe;
  const setIntervalBefore = window.setInterval.bind(window);
  window.setInterval = (work, ms, ...rest) =>
    ms === 100 && typeof work === 'function'
      ? setIntervalBefore(() => {
          const t = performance.now();
          work(...rest);
          if (probe.on) { probe.ticks.push(t); probe.tickWork.push(performance.now() - t); }
        }, ms)
      : setIntervalBefore(work, ms, ...rest);
  // The page's own animation-frame work (the sweep's frames), timed per callback.
  const rafBefore = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (work) => rafBefore((t) => {
    const s = performance.now();
    work(t);
    if (probe.on) probe.frameWork.push(performance.now() - s);
  });
  // Each start begins loops of its own; those of an earlier start end at their next turn.
  let run = 0;
  probe.start = () => {
    const mine = ++run;
    probe.on = true;
    probe.frames = []; probe.gaps = []; probe.ticks = []; probe.tickWork = []; probe.frameWork = [];
    probe.startedAt = performance.now();
    const frame = (t) => { if (run !== mine || !probe.on) return; probe.frames.push(t); rafBefore(frame); };
    rafBefore(frame);
    let last = performance.now();
    const step = () => {
      if (run !== mine || !probe.on) return;
      const now = performance.now();
      probe.gaps.push(now - last);
      last = now;
      setTimeout(step, 5);
    };
    setTimeout(step, 5);
  };
  probe.stop = () => { probe.on = false; probe.endedAt = performance.now(); };
`;

export interface ProbeRecord {
  frames: number[];
  gaps: number[];
  ticks: number[];
  tickWork: number[];
  frameWork: number[];
  startedAt: number;
  endedAt: number;
}

export async function installProbe(app: Velmora): Promise<void> {
  await app.session.execute(INSTALL_PROBE);
}

export async function startProbe(app: Velmora): Promise<void> {
  await app.session.execute('window.__benchProbe.start();');
}

export async function stopProbe(app: Velmora): Promise<ProbeRecord> {
  return app.session.execute<ProbeRecord>(
    `const p = window.__benchProbe; p.stop();
     return { frames: p.frames, gaps: p.gaps, ticks: p.ticks, tickWork: p.tickWork, frameWork: p.frameWork, startedAt: p.startedAt, endedAt: p.endedAt };`,
  );
}

export const REFRESH_MS = 1000 / 60;

export const quantile = (values: readonly number[], q: number): number => {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN;
};
export const median = (values: readonly number[]) => quantile(values, 0.5);

export interface ProbeFigures {
  seconds: number;
  frames: number;
  /** Median over whole seconds of the frames drawn in each. */
  fpsMedian: number;
  frameIntervalP99: number;
  /** Display refreshes (at 60 Hz) that passed without a frame, and their share of all refreshes. */
  missed: number;
  missedShare: number;
  /** The longest the thread was kept from its 5 ms timer, less the 5 ms. */
  longestTaskMs: number;
  tasksOver50: number;
  blockedMs: number;
  ticks: number;
  tickIntervalMedian: number;
  tickIntervalP99: number;
  tickIntervalMax: number;
  /** Script time of the page's own animation-frame callbacks and of the tick, per call. */
  frameWorkP50: number;
  frameWorkP99: number;
  tickWorkP50: number;
  tickWorkP99: number;
}

export function probeFigures(r: ProbeRecord): ProbeFigures {
  const seconds = (r.endedAt - r.startedAt) / 1000;
  const intervals = r.frames.slice(1).map((t, i) => t - r.frames[i]);
  const perSecond: number[] = [];
  for (let s = 0; s < Math.floor(seconds); s += 1) {
    const from = r.startedAt + s * 1000;
    perSecond.push(r.frames.filter((t) => t >= from && t < from + 1000).length);
  }
  const missed = intervals.reduce((sum, d) => sum + Math.max(0, Math.round(d / REFRESH_MS) - 1), 0);
  const blocked = r.gaps.map((g) => Math.max(0, g - 5));
  const tickIntervals = r.ticks.slice(1).map((t, i) => t - r.ticks[i]);
  return {
    seconds,
    frames: r.frames.length,
    fpsMedian: median(perSecond),
    frameIntervalP99: quantile(intervals, 0.99),
    missed,
    missedShare: missed / ((seconds * 1000) / REFRESH_MS),
    longestTaskMs: Math.max(0, ...blocked),
    tasksOver50: blocked.filter((b) => b > 50).length,
    blockedMs: blocked.filter((b) => b > 16).reduce((a, b) => a + b, 0),
    ticks: r.ticks.length,
    tickIntervalMedian: median(tickIntervals),
    tickIntervalP99: quantile(tickIntervals, 0.99),
    tickIntervalMax: Math.max(0, ...tickIntervals),
    frameWorkP50: median(r.frameWork),
    frameWorkP99: quantile(r.frameWork, 0.99),
    tickWorkP50: median(r.tickWork),
    tickWorkP99: quantile(r.tickWork, 0.99),
  };
}

const f = (x: number, d = 1) => (Number.isFinite(x) ? x.toFixed(d) : 'n/a');

/** One line of figures, with the goals beside them. */
export function describeFigures(p: ProbeFigures): string {
  return (
    `${p.frames} frames in ${f(p.seconds)} s, ${f(p.fpsMedian, 0)} fps median (goal >= 55); ` +
    `missed refreshes ${p.missed} = ${f(100 * p.missedShare)}% (goal <= 5%); frame interval p99 ${f(p.frameIntervalP99)} ms; ` +
    `longest task ${f(p.longestTaskMs)} ms (goal <= 50), ${p.tasksOver50} over 50 ms, blocked ${f(p.blockedMs / 1000)} s in stretches over 16 ms; ` +
    `tick interval median ${f(p.tickIntervalMedian)} ms, p99 ${f(p.tickIntervalP99)} ms (goal <= 120), max ${f(p.tickIntervalMax)} ms over ${p.ticks} ticks; ` +
    `script per animation frame p50 ${f(p.frameWorkP50)} ms, p99 ${f(p.frameWorkP99)} ms; per tick p50 ${f(p.tickWorkP50)} ms, p99 ${f(p.tickWorkP99)} ms`
  );
}
