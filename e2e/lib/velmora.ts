// Starts the real program under WebKitWebDriver, each run isolated: its own
// single-instance name, website data folder and state folder (test builds read these
// from the environment).
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { settingsEnv, type UiSettings } from './standins';
import { WebDriverSession } from './webdriver';

const repo = fileURLToPath(new URL('../..', import.meta.url));

export function velmoraBinary(): string {
  return process.env.VELMORA_BINARY ?? process.env.VELMORA_PROGRAM ?? join(repo, process.env.BUILD ?? 'build', 'src', 'velmora');
}

/** The release program (no automation, no test commands, no VELMORA_TEST_* settings). */
export function releaseBinary(): string {
  return process.env.VELMORA_RELEASE_BINARY ?? join(repo, process.env.RELEASE_BUILD ?? 'build-release', 'src', 'velmora');
}

export interface VelmoraOptions {
  display: string;
  /** The interface settings of this window: its own stand-ins (e2e/lib/standins.ts). */
  settings: Partial<UiSettings>;
  /** Reuse the folders of an earlier run (a restart). */
  dirs?: VelmoraDirs;
  env?: Record<string, string>;
  /** Another program file (a copy the updater may replace); the build's by default. */
  binary?: string;
}

export interface VelmoraDirs {
  root: string;
  appId: string;
}

export interface Velmora {
  session: WebDriverSession;
  pid: number;
  dirs: VelmoraDirs;
  env: NodeJS.ProcessEnv;
  /** Path of the debug log in this run's state folder. */
  debugLog: string;
  /** Calls the bridge the way the interface does; resolves with {ok} or {err}. */
  call(cmd: string, args?: Record<string, unknown>): Promise<{ ok?: unknown; err?: string }>;
  quit(): Promise<void>;
}

let counter = 0;

export function newDirs(): VelmoraDirs {
  const root = mkdtempSync(join(tmpdir(), 'velmora-e2e-'));
  counter += 1;
  return { root, appId: `org.velmora.E2e${process.pid}x${counter}x${Date.now() % 100000}` };
}

export function runEnv(display: string, dirs: VelmoraDirs, extra: Record<string, string> = {}): NodeJS.ProcessEnv {
  return {
    ...process.env,
    DISPLAY: display,
    VELMORA_TEST_APP_ID: dirs.appId,
    VELMORA_TEST_DATA_DIR: join(dirs.root, 'web'),
    XDG_STATE_HOME: join(dirs.root, 'state'),
    MESA_SHADER_CACHE_DISABLE: 'true',
    ...extra,
  };
}

// The program is the driver's direct child.
function childOf(parent: number): number | undefined {
  try {
    for (const task of readFileSync(`/proc/${parent}/task/${parent}/children`, 'utf8').trim().split(/\s+/)) {
      if (task) return Number(task);
    }
  } catch {
    // not yet
  }
  return undefined;
}

export function processGone(pid: number): boolean {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2).startsWith('Z');
  } catch {
    return true;
  }
}

export async function launchVelmora(options: VelmoraOptions): Promise<Velmora> {
  const dirs = options.dirs ?? newDirs();
  const env = runEnv(options.display, dirs, { ...settingsEnv(options.settings), ...options.env });
  const session = await WebDriverSession.start(
    {
      browserName: 'Velmora',
      'webkitgtk:browserOptions': { binary: options.binary ?? velmoraBinary(), args: ['--automation'] },
    },
    env,
  );
  const driverPid = session.driver.pid!;
  let pid: number | undefined;
  for (let i = 0; i < 200 && !pid; i += 1) {
    pid = childOf(driverPid);
    if (!pid) await new Promise((r) => setTimeout(r, 25));
  }
  if (!pid) throw new Error('the program did not start');
  const programPid = pid;
  await session.setScriptTimeout(60_000);
  return {
    session,
    pid,
    dirs,
    env,
    debugLog: join(dirs.root, 'state', 'velmora', 'contact_debug.log'),
    call(cmd, args = {}) {
      return session.executeAsync(
        `const done = arguments[arguments.length - 1];
         window.__velmoraNative.postMessage({ cmd: arguments[0], args: arguments[1] }).then(done, (e) => done({ thrown: String(e) }));`,
        [cmd, args],
      );
    },
    async quit() {
      await session.quit(async () => {
        await until(async () => processGone(programPid), (gone) => gone, 5000);
      });
    },
  };
}

export function removeDirs(dirs: VelmoraDirs): void {
  // A web process still ending may write a last file: retry, then leave the folder.
  try {
    rmSync(dirs.root, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  } catch (error) {
    console.warn(`left ${dirs.root} behind: ${String(error)}`);
  }
}

/** Polls `probe` until `ok` holds or the time is up; returns the last value. */
export async function until<T>(probe: () => Promise<T>, ok: (v: T) => boolean, timeoutMs = 5000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const v = await probe();
    if (ok(v) || Date.now() > deadline) return v;
    await new Promise((r) => setTimeout(r, 25));
  }
}

/** Waits until the page has loaded and the interface has shown its version. */
export async function waitForPage(v: Velmora, timeoutMs = 20_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const ready = await v.session
      .execute<boolean>(`return document.readyState === 'complete' && location.protocol === 'app:';`)
      .catch(() => false);
    if (ready) return;
    if (Date.now() > deadline) throw new Error('the page did not load');
    await new Promise((r) => setTimeout(r, 50));
  }
}
