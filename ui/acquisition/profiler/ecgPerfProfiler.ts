// Switchable profiler for the live-scan pages: times named sections and reports animation-frame
// stalls with the sections that ran during them. Off unless local storage "ecgProfile" is "1".
import type { SectionTimer } from '../../signal';

export const STALL_THRESHOLD_MS = 250;
const TAG = '[ecg-perf]';

export interface SectionEntry {
  label: string;
  calls: number;
  totalMs: number;
  maxMs: number;
}

export interface ProfilerDeps {
  readFlag: () => string | null;
  now: () => number;
  requestFrame: (cb: () => void) => number;
  cancelFrame: (id: number) => void;
  console: Pick<Console, 'info' | 'warn'>;
}

export interface EcgPerfProfilerApi {
  isEnabled(): boolean;
  sectionTimer: SectionTimer;
  record(label: string, ms: number): void;
  snapshot(): SectionEntry[];
  armStallDetector(): () => void;
}

const ms = (v: number) => Math.floor(v + 0.5);

export function stallWarning(gapMs: number, entries: readonly SectionEntry[]): string {
  const gap = ms(gapMs);
  if (entries.length === 0) {
    return `${TAG} STALL ${gap} ms — unattributed (no instrumented section ran; suspect GC or the compositor)`;
  }
  const share = entries.reduce((s, e) => s + e.totalMs, 0) / gapMs;
  const verdict =
    share < 0.5
      ? `unattributed — sections explain only ${ms(100 * share)}% of the gap; suspect GC or the compositor`
      : `${entries[0].label} dominates at ${ms((entries[0].totalMs / gapMs) * 100)}% of the gap`;
  const lines = entries.map((e) => `${e.label} ${ms(e.totalMs)} ms (${e.calls}x, max ${ms(e.maxMs)})`).join(' | ');
  return `${TAG} STALL ${gap} ms — ${verdict}\n  ${lines}`;
}

export function createEcgPerfProfiler(deps: ProfilerDeps): EcgPerfProfilerApi {
  let enabled: boolean | null = null;
  const registry = new Map<string, SectionEntry>();
  let armed = false;

  const isEnabled = () => {
    if (enabled === null) {
      try {
        enabled = deps.readFlag() === '1';
      } catch {
        enabled = false;
      }
    }
    return enabled;
  };

  const record = (label: string, duration: number) => {
    if (!Number.isFinite(duration)) return;
    let e = registry.get(label);
    if (!e) {
      e = { label, calls: 0, totalMs: 0, maxMs: 0 };
      registry.set(label, e);
    }
    e.calls++;
    e.totalMs += duration;
    if (duration > e.maxMs) e.maxMs = duration;
  };

  const snapshot = () => [...registry.values()].map((e) => ({ ...e })).sort((a, b) => b.totalMs - a.totalMs);

  const sectionTimer: SectionTimer = (label, work) => {
    if (!isEnabled()) return work();
    const t0 = deps.now();
    try {
      return work();
    } finally {
      record(label, deps.now() - t0);
    }
  };

  const armStallDetector = () => {
    if (!isEnabled() || armed) return () => {};
    armed = true;
    deps.console.info(`${TAG} stall detector armed — stalls over`, STALL_THRESHOLD_MS, 'ms will be reported');
    let last = deps.now();
    let frame: number | null = null;
    const onFrame = () => {
      const now = deps.now();
      const gap = now - last;
      if (gap > STALL_THRESHOLD_MS) deps.console.warn(stallWarning(gap, snapshot()));
      registry.clear();
      last = now;
      frame = deps.requestFrame(onFrame);
    };
    frame = deps.requestFrame(onFrame);
    let disarmed = false;
    return () => {
      if (disarmed) return;
      disarmed = true;
      if (frame !== null) deps.cancelFrame(frame);
      frame = null;
      armed = false;
    };
  };

  return { isEnabled, sectionTimer, record, snapshot, armStallDetector };
}

function readStorageFlag(): string | null {
  return globalThis.localStorage.getItem('ecgProfile');
}

/** The page-wide profiler. */
export const EcgPerfProfiler: EcgPerfProfilerApi = createEcgPerfProfiler({
  readFlag: readStorageFlag,
  now: () => performance.now(),
  requestFrame: (cb) => requestAnimationFrame(cb),
  cancelFrame: (id) => cancelAnimationFrame(id),
  console,
});
