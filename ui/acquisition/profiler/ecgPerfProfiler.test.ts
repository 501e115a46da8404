import { describe, expect, it, vi } from 'vitest';
import { createEcgPerfProfiler, stallWarning, type ProfilerDeps } from './ecgPerfProfiler';

function harness(flag: string | null | (() => never)) {
  let t = 1000;
  const frames: (() => void)[] = [];
  const info = vi.fn();
  const warn = vi.fn();
  const deps: ProfilerDeps = {
    readFlag: typeof flag === 'function' ? flag : () => flag,
    now: () => t,
    requestFrame: (cb) => frames.push(cb),
    cancelFrame: (id) => {
      frames[id - 1] = () => {};
    },
    console: { info, warn },
  };
  const profiler = createEcgPerfProfiler(deps);
  const frame = (advance: number) => {
    t += advance;
    const cb = frames[frames.length - 1];
    cb();
  };
  const spend = (label: string, duration: number) =>
    profiler.sectionTimer(label, () => {
      t += duration;
    });
  return { profiler, frames, info, warn, frame, spend, advance: (d: number) => (t += d) };
}

describe('EcgPerfProfiler', () => {
  it.each([[null], ['0'], [() => { throw new Error('denied'); }]])('is off for flag %s: arming is a no-op and timing just runs the work', (flag) => {
    const h = harness(flag as string | null);
    const disarm = h.profiler.armStallDetector();
    disarm();
    expect(h.info).not.toHaveBeenCalled();
    expect(h.frames).toHaveLength(0);
    expect(h.profiler.sectionTimer('x', () => 42)).toBe(42);
    expect(h.profiler.snapshot()).toEqual([]);
  });

  it('arms once and announces it', () => {
    const h = harness('1');
    h.profiler.armStallDetector();
    h.profiler.armStallDetector();
    expect(h.info).toHaveBeenCalledTimes(1);
    expect(h.info).toHaveBeenCalledWith('[ecg-perf] stall detector armed — stalls over', 250, 'ms will be reported');
    expect(h.frames).toHaveLength(1);
  });

  it('records sections, also when the work throws, sorted by total time', () => {
    const h = harness('1');
    h.spend('a', 5);
    h.spend('b', 7);
    h.spend('a', 3);
    expect(() =>
      h.profiler.sectionTimer('c', () => {
        h.advance(1);
        throw new Error('boom');
      }),
    ).toThrow('boom');
    h.profiler.record('a', Number.NaN);
    expect(h.profiler.snapshot()).toEqual([
      { label: 'a', calls: 2, totalMs: 8, maxMs: 5 },
      { label: 'b', calls: 1, totalMs: 7, maxMs: 7 },
      { label: 'c', calls: 1, totalMs: 1, maxMs: 1 },
    ]);
  });

  it('reports a 300 ms gap dominated by ecg.draw and clears the registry each frame', () => {
    const h = harness('1');
    h.profiler.armStallDetector();
    h.frame(16);
    expect(h.warn).not.toHaveBeenCalled();
    h.spend('ecg.draw', 200);
    h.frame(100);
    expect(h.warn).toHaveBeenCalledWith('[ecg-perf] STALL 300 ms — ecg.draw dominates at 67% of the gap\n  ecg.draw 200 ms (1x, max 200)');
    expect(h.profiler.snapshot()).toEqual([]);
  });

  it('measures the first gap from the arming time', () => {
    const h = harness('1');
    h.profiler.armStallDetector();
    h.frame(400);
    expect(h.warn).toHaveBeenCalledWith('[ecg-perf] STALL 400 ms — unattributed (no instrumented section ran; suspect GC or the compositor)');
  });

  it('disarming stops the loop and allows arming again', () => {
    const h = harness('1');
    const disarm = h.profiler.armStallDetector();
    disarm();
    h.frame(1000);
    expect(h.warn).not.toHaveBeenCalled();
    h.profiler.armStallDetector();
    expect(h.info).toHaveBeenCalledTimes(2);
  });

  it.each([
    [300, [{ label: 'tick.emit', calls: 3, totalMs: 60, maxMs: 30 }, { label: 'ecg.draw', calls: 2, totalMs: 40, maxMs: 25.4 }],
      '[ecg-perf] STALL 300 ms — unattributed — sections explain only 33% of the gap; suspect GC or the compositor\n  tick.emit 60 ms (3x, max 30) | ecg.draw 40 ms (2x, max 25)'],
    [260.6, [], '[ecg-perf] STALL 261 ms — unattributed (no instrumented section ran; suspect GC or the compositor)'],
  ])('warning text for a gap of %d ms', (gap, entries, text) => {
    expect(stallWarning(gap, entries)).toBe(text);
  });
});
