// The kiosk's window lock: keeps the main window full-screen, undecorated, unclosable and
// above the others while the kiosk shows, and lifts it around a system sign-in sheet.
//
// Linux: the "sheet" is the system browser on an open desktop, and nothing tells the page
// when the user has left it (a closed tab sends nothing back). So there the pause is
// bounded: the window locks again once it has lost the focus and is focused again, or at
// the latest PAUSE_LIMIT_MS after the pause began; the sign-in may still complete later.
import { testBuildSetting } from '../../frame/config/settings';
import { getPlatform, isMacosLike } from '../../frame/platform/platformInfo';
import { mainWindowControl, type WindowControl } from './windowControl';

export const LOCK_FAILED_LOG = 'Failed to set kiosk mode:';
export const UNLOCK_FAILED_LOG = 'Failed to exit kiosk mode:';
export const PAUSE_FAILED_LOG = 'pauseKioskWindow failed:';
export const RESUME_FAILED_LOG = 'resumeKioskWindow failed:';

/** The longest pause of the lock on Linux. */
export const PAUSE_LIMIT_MS = 120_000;

export type LockLog = (text: string, error: unknown) => void;

export interface KioskWindowLock {
  lock(): Promise<void>;
  unlock(): Promise<void>;
  pause(): Promise<void>;
  resume(): Promise<void>;
  /** Resolves once every step asked for so far has run. */
  idle(): Promise<void>;
}

export interface KioskWindowLockOptions {
  platform?: () => string;
  log?: LockLog;
  /** The bound of a pause where there is one; `pauseLimitMs` unless given. */
  pauseLimitMs?: () => number;
}

/** The lock acts on every desktop system: every platform but the phones and the browser. */
export const locksWindow = (platform: string): boolean => !['ios', 'android', 'web'].includes(platform);

/** Only where a system sign-in sheet has to show over the window. */
export const pausesWindow = (platform: string): boolean => isMacosLike(platform) || platform === 'windows';

/** Where the sign-in leaves the whole desktop open instead of showing a sheet over the window. */
export const boundsPause = (platform: string): boolean => platform === 'linux';

/** PAUSE_LIMIT_MS; a test build may shorten it (VELMORA_TEST_UI_SETTINGS), a release build cannot. */
export function pauseLimitMs(): number {
  const given = Number(testBuildSetting('VITE_KIOSK_PAUSE_LIMIT_MS'));
  return Number.isFinite(given) && given > 0 ? given : PAUSE_LIMIT_MS;
}

export function createKioskWindowLock(control: WindowControl, options: KioskWindowLockOptions = {}): KioskWindowLock {
  const platform = options.platform ?? (() => getPlatform());
  const log: LockLog = options.log ?? ((text, error) => console.error(text, error));
  const limit = options.pauseLimitMs ?? pauseLimitMs;
  let exiting = false;
  let paused = false;
  let stopResize: (() => void) | undefined;
  let guardQueued = false;
  // The running bound of a pause: what stops its timer and its focus listener.
  let stopBound: (() => void) | undefined;
  // The last full-screen state this lock asked for: the window's own answer lags behind it
  // until the window manager has acted.
  let askedFullscreen: boolean | undefined;
  // One queue for everything: an unlock and the lock right after it never interleave.
  let queue: Promise<void> = Promise.resolve();

  const enqueue = (step: () => Promise<void>): Promise<void> => {
    const run = queue.then(step);
    queue = run.catch(() => undefined);
    return run;
  };

  const fullscreen = async (value: boolean) => {
    askedFullscreen = value;
    await control.setFullscreen(value);
  };

  // Locking and unlocking set the same properties in the same order, each to the opposite.
  const applyLock = async (on: boolean) => {
    await fullscreen(on);
    await control.setDecorations(!on);
    await control.setClosable(!on);
    await control.setResizable(!on);
    await control.setMinimizable(!on);
    await control.setSkipTaskbar(on);
    await control.setAlwaysOnTop(on);
    await control.setMaximizable(!on);
  };

  const dropGuard = () => {
    stopResize?.();
    stopResize = undefined;
  };

  const dropBound = () => {
    stopBound?.();
    stopBound = undefined;
  };

  const guard = () => {
    if (guardQueued) return;
    guardQueued = true;
    void enqueue(async () => {
      guardQueued = false;
      if (exiting || paused || stopResize === undefined) return;
      try {
        if (await control.isFullscreen()) return;
        await fullscreen(true);
      } catch (error) {
        log(LOCK_FAILED_LOG, error);
      }
    });
  };

  // Resumes once the window has lost the focus and got it back, or when the limit is up.
  const bound = async () => {
    let lost = false;
    let stopFocus: (() => void) | undefined;
    let ended = false;
    const stop = () => {
      ended = true;
      clearTimeout(timer);
      stopFocus?.();
    };
    const end = () => {
      if (stopBound !== stop) return;
      dropBound();
      void lock.resume();
    };
    const timer = setTimeout(end, limit());
    stopBound = stop;
    try {
      const unlisten = await control.onFocusChanged((focused) => {
        if (!focused) lost = true;
        else if (lost) end();
      });
      if (ended) unlisten();
      else stopFocus = unlisten;
    } catch (error) {
      // The limit still holds.
      log(PAUSE_FAILED_LOG, error);
    }
  };

  const lock: KioskWindowLock = {
    lock: () =>
      enqueue(async () => {
        if (!locksWindow(platform())) return;
        exiting = false;
        dropGuard();
        try {
          if ((await control.isFullscreen()) && askedFullscreen !== false) return;
          await applyLock(true);
          stopResize = await control.onResized(guard);
        } catch (error) {
          log(LOCK_FAILED_LOG, error);
        }
      }),
    unlock: () =>
      enqueue(async () => {
        if (!locksWindow(platform())) return;
        exiting = true;
        dropGuard();
        dropBound();
        try {
          await applyLock(false);
        } catch (error) {
          log(UNLOCK_FAILED_LOG, error);
        }
      }),
    pause: () =>
      enqueue(async () => {
        if (!pausesWindow(platform())) return;
        paused = true;
        if (boundsPause(platform()) && stopBound === undefined) await bound();
        try {
          await control.setAlwaysOnTop(false);
          await fullscreen(false);
          await control.setDecorations(true);
        } catch (error) {
          log(PAUSE_FAILED_LOG, error);
        }
      }),
    resume: () =>
      enqueue(async () => {
        if (!pausesWindow(platform())) return;
        dropBound();
        // Unlocked since the pause (the kiosk has gone, or an administrator's was never locked):
        // putting the sheet's window back would lock a window that must stay free.
        if (exiting) {
          paused = false;
          return;
        }
        try {
          await fullscreen(true);
          await control.setDecorations(false);
          await control.setAlwaysOnTop(true);
        } catch (error) {
          log(RESUME_FAILED_LOG, error);
        } finally {
          paused = false;
        }
      }),
    idle: () => queue,
  };
  return lock;
}

// The one lock of the page: the kiosk page and its exit dialog share the paused flag.
let pageLock: KioskWindowLock | undefined;
const shared = (): KioskWindowLock => (pageLock ??= createKioskWindowLock(mainWindowControl));

export const lockKioskWindow = (): Promise<void> => shared().lock();
export const unlockKioskWindow = (): Promise<void> => shared().unlock();
export const pauseKioskWindow = (): Promise<void> => shared().pause();
export const resumeKioskWindow = (): Promise<void> => shared().resume();
