// The window lock against a window that records what it is asked.
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  createKioskWindowLock,
  LOCK_FAILED_LOG,
  PAUSE_FAILED_LOG,
  PAUSE_LIMIT_MS,
  pauseLimitMs,
  RESUME_FAILED_LOG,
  UNLOCK_FAILED_LOG,
  type KioskWindowLockOptions,
} from './windowLock';
import type { WindowControl } from './windowControl';

interface RecordingWindow {
  control: WindowControl;
  calls: string[];
  full: boolean;
  listeners: Set<() => void>;
  focusListeners: Set<(focused: boolean) => void>;
  failOn?: string;
  resize(): void;
  focus(focused: boolean): void;
}

function recordingWindow(full = false): RecordingWindow {
  const w: RecordingWindow = {
    calls: [],
    full,
    listeners: new Set(),
    focusListeners: new Set(),
    resize: () => w.listeners.forEach((l) => l()),
    focus: (focused) => w.focusListeners.forEach((l) => l(focused)),
    control: undefined as unknown as WindowControl,
  };
  const step = (name: string, apply?: () => void) => async () => {
    // A step is answered on a later turn, as the shell's are.
    await Promise.resolve();
    w.calls.push(name);
    if (w.failOn === name) throw 'window gone';
    apply?.();
  };
  const setter = (name: string, apply?: (v: boolean) => void) => (value: boolean) =>
    step(`${name}(${value})`, () => apply?.(value))();
  w.control = {
    isFullscreen: async () => {
      await step('isFullscreen')();
      return w.full;
    },
    setFullscreen: setter('fullscreen', (v) => (w.full = v)),
    setDecorations: setter('decorations'),
    setClosable: setter('closable'),
    setResizable: setter('resizable'),
    setMinimizable: setter('minimizable'),
    setMaximizable: setter('maximizable'),
    setSkipTaskbar: setter('skipTaskbar'),
    setAlwaysOnTop: setter('alwaysOnTop'),
    onResized: async (handler) => {
      await step('listen')();
      w.listeners.add(handler);
      return () => {
        w.calls.push('unlisten');
        w.listeners.delete(handler);
      };
    },
    onFocusChanged: async (handler) => {
      await step('listenFocus')();
      w.focusListeners.add(handler);
      return () => {
        w.calls.push('unlistenFocus');
        w.focusListeners.delete(handler);
      };
    },
  };
  return w;
}

const LOCK = [
  'isFullscreen',
  'fullscreen(true)',
  'decorations(false)',
  'closable(false)',
  'resizable(false)',
  'minimizable(false)',
  'skipTaskbar(true)',
  'alwaysOnTop(true)',
  'maximizable(false)',
  'listen',
];
const UNLOCK = [
  'fullscreen(false)',
  'decorations(true)',
  'closable(true)',
  'resizable(true)',
  'minimizable(true)',
  'skipTaskbar(false)',
  'alwaysOnTop(false)',
  'maximizable(true)',
];
const PAUSE = ['alwaysOnTop(false)', 'fullscreen(false)', 'decorations(true)'];
const RESUME = ['fullscreen(true)', 'decorations(false)', 'alwaysOnTop(true)'];
// On Linux a pause also watches the focus until it ends.
const LINUX_PAUSE = ['listenFocus', ...PAUSE];
const LINUX_RESUME = ['unlistenFocus', ...RESUME];
const LIMIT_MS = 5000;

function setUp(full = false, options: KioskWindowLockOptions = {}) {
  const w = recordingWindow(full);
  const logged: [string, unknown][] = [];
  const lock = createKioskWindowLock(w.control, {
    platform: () => 'linux',
    log: (t, e) => logged.push([t, e]),
    pauseLimitMs: () => LIMIT_MS,
    ...options,
  });
  return { w, lock, logged };
}

describe('window lock', () => {
  it('runs each sequence in its order', async () => {
    const { w, lock } = setUp();
    await lock.lock();
    expect(w.calls).toEqual(LOCK);
    w.calls = [];
    await lock.pause();
    expect(w.calls).toEqual(LINUX_PAUSE);
    w.calls = [];
    await lock.resume();
    expect(w.calls).toEqual(LINUX_RESUME);
    w.calls = [];
    await lock.unlock();
    expect(w.calls).toEqual(['unlisten', ...UNLOCK]);
  });

  it('a window already full-screen is only read: nothing set, no guard', async () => {
    const { w, lock } = setUp(true);
    await lock.lock();
    expect(w.calls).toEqual(['isFullscreen']);
    expect(w.listeners.size).toBe(0);
  });

  it('the guard turns full-screen back on, except while exiting, paused or already full-screen', async () => {
    const { w, lock } = setUp();
    await lock.lock();
    const guardAfter = async (prepare: () => void) => {
      prepare();
      w.calls = [];
      w.resize();
      await lock.idle();
      return w.calls;
    };
    // Left by hand: switched back.
    expect(await guardAfter(() => (w.full = false))).toEqual(['isFullscreen', 'fullscreen(true)']);
    // Still full-screen: only the read.
    expect(await guardAfter(() => undefined)).toEqual(['isFullscreen']);
    // A burst of resizes is one check.
    w.full = false;
    w.calls = [];
    w.resize();
    w.resize();
    w.resize();
    await lock.idle();
    expect(w.calls).toEqual(['isFullscreen', 'fullscreen(true)']);

    // Paused (a sign-in sheet is up): the guard stands down.
    await lock.pause();
    expect(await guardAfter(() => undefined)).toEqual([]);
    await lock.resume();

    // Exiting: the listener is gone and a resize already queued does nothing either.
    w.full = false;
    w.resize();
    await lock.unlock();
    w.calls = [];
    w.resize();
    await lock.idle();
    expect(w.calls).toEqual([]);
  });

  it.each([
    ['lock', 'closable(false)', LOCK_FAILED_LOG],
    ['unlock', 'decorations(true)', UNLOCK_FAILED_LOG],
    ['pause', 'fullscreen(false)', PAUSE_FAILED_LOG],
    ['pause', 'listenFocus', PAUSE_FAILED_LOG],
    ['resume', 'fullscreen(true)', RESUME_FAILED_LOG],
  ] as const)('a failing %s is logged with its text and stops there', async (step, failing, text) => {
    const { w, lock, logged } = setUp();
    w.failOn = failing;
    await expect(lock[step]()).resolves.toBeUndefined();
    expect(logged).toEqual([[text, 'window gone']]);
    // A pause whose focus cannot be watched still steps back (and keeps its limit).
    expect(w.calls.at(-1)).toBe(failing === 'listenFocus' ? 'decorations(true)' : failing);
  });

  it('resume clears the paused flag even when it fails', async () => {
    const { w, lock } = setUp();
    await lock.lock();
    await lock.pause();
    w.failOn = 'fullscreen(true)';
    await lock.resume();
    w.failOn = undefined;
    w.full = false;
    w.calls = [];
    w.resize();
    await lock.idle();
    expect(w.calls).toEqual(['isFullscreen', 'fullscreen(true)']);
  });

  it('a resume after an unlock puts nothing back: the kiosk went while a sign-in sheet was up', async () => {
    const { w, lock } = setUp();
    await lock.lock();
    await lock.pause();
    await lock.unlock();
    w.calls = [];
    await lock.resume();
    expect(w.calls).toEqual([]);
    expect(w.full).toBe(false);
  });

  it('an unlock and a lock asked at once end locked, in order, with one guard', async () => {
    const { w, lock } = setUp();
    await lock.lock();
    w.calls = [];
    void lock.unlock();
    await lock.lock();
    expect(w.calls).toEqual(['unlisten', ...UNLOCK, ...LOCK]);
    expect(w.listeners.size).toBe(1);
    expect(w.full).toBe(true);
  });

  it('locks even when the window still reports the full-screen it was just asked to leave', async () => {
    const { w, lock } = setUp();
    await lock.lock();
    await lock.unlock();
    // The window manager has not acted yet.
    w.full = true;
    w.calls = [];
    await lock.lock();
    expect(w.calls).toEqual(LOCK);
  });

  it.each([
    ['ios', false, false],
    ['android', false, false],
    ['web', false, false],
    ['windows', true, true],
    ['macos', true, true],
    ['linux', true, true],
    ['freebsd', true, false],
  ])('on %s: locks %s, pauses %s', async (platform, locks, pauses) => {
    const { w, lock } = setUp(false, { platform: () => platform });
    await lock.lock();
    expect(w.calls.length > 0).toBe(locks);
    w.calls = [];
    await lock.pause();
    await lock.resume();
    const steps = platform === 'linux' ? [...LINUX_PAUSE, ...LINUX_RESUME] : [...PAUSE, ...RESUME];
    expect(w.calls).toEqual(pauses ? steps : []);
  });
});

describe('the bounded pause (Linux)', () => {
  afterEach(() => vi.useRealTimers());

  async function paused() {
    vi.useFakeTimers();
    const setup = setUp();
    await setup.lock.lock();
    await setup.lock.pause();
    setup.w.calls = [];
    return setup;
  }

  it('locks again once the window, having lost the focus, is focused again', async () => {
    const { w, lock } = await paused();
    // Still the window's own focus as the pause began: nothing yet.
    w.focus(true);
    await lock.idle();
    expect(w.calls).toEqual([]);
    w.focus(false);
    w.focus(true);
    await lock.idle();
    expect(w.calls).toEqual(LINUX_RESUME);
    // And the limit, reached later, changes nothing more.
    w.calls = [];
    await vi.advanceTimersByTimeAsync(LIMIT_MS);
    expect(w.calls).toEqual([]);
  });

  it('locks again when the limit is reached, whatever the browser does', async () => {
    const { w, lock } = await paused();
    w.focus(false);
    await vi.advanceTimersByTimeAsync(LIMIT_MS - 1);
    expect(w.calls).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await lock.idle();
    expect(w.calls).toEqual(LINUX_RESUME);
    // The guard is back: leaving full-screen is undone.
    w.calls = [];
    w.full = false;
    w.resize();
    await lock.idle();
    expect(w.calls).toEqual(['isFullscreen', 'fullscreen(true)']);
  });

  it("the sheet's own resume after the bound only repeats the resume steps", async () => {
    const { w, lock } = await paused();
    await vi.advanceTimersByTimeAsync(LIMIT_MS);
    await lock.idle();
    w.calls = [];
    await lock.resume();
    expect(w.calls).toEqual(RESUME);
  });

  it('an unlock during the pause ends the bound: neither the focus nor the limit locks the window again', async () => {
    const { w, lock } = await paused();
    await lock.unlock();
    expect(w.calls).toEqual(['unlisten', 'unlistenFocus', ...UNLOCK]);
    w.calls = [];
    w.focus(false);
    w.focus(true);
    await vi.advanceTimersByTimeAsync(LIMIT_MS);
    await lock.idle();
    expect(w.calls).toEqual([]);
  });

  it('takes its limit from a test build, else 120 s', () => {
    expect(PAUSE_LIMIT_MS).toBe(120_000);
    expect(pauseLimitMs()).toBe(120_000);
    for (const [given, limit] of [
      ['4000', 4000],
      ['0', 120_000],
      ['soon', 120_000],
    ] as const) {
      vi.stubGlobal('__velmoraTestSettings', { VITE_KIOSK_PAUSE_LIMIT_MS: given });
      expect(pauseLimitMs()).toBe(limit);
    }
    vi.unstubAllGlobals();
  });
});
