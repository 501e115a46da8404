// The real program under WebKitWebDriver, for the plug-in suites: started with
// arguments in a test desktop, its commands called from the page, shell events watched,
// its process found.
import { existsSync, readFileSync, readdirSync, readlinkSync } from 'node:fs';
import { velmoraBinary } from '../lib/velmora';
import { descendants } from '../lib/processTree';
import { WebDriverSession } from '../lib/webdriver';
import { eventually } from './desktop';

/** The built program; empty (and the suites skip) while the tree has none yet. */
export function programPath(): string {
  const program = velmoraBinary();
  if (existsSync(program)) return program;
  console.warn(`plug-in suites skipped: no program at ${program}`);
  return '';
}

export type Answer = { ok: unknown } | { err: string };

export class ProgramSession {
  private constructor(
    readonly driver: WebDriverSession,
    readonly pid: number,
  ) {}

  /** Starts `binary` with `args` (after --automation) and waits for its page. */
  static async start(binary: string, args: string[], env: NodeJS.ProcessEnv): Promise<ProgramSession> {
    const driver = await WebDriverSession.start(
      { browserName: 'Velmora', 'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] } },
      env,
    );
    try {
      const pid = await eventually(() => descendants(driver.driver.pid ?? 0).find((p) => programFileOf(p) === binary));
      await driver.setScriptTimeout(60_000);
      const session = new ProgramSession(driver, pid);
      await session.untilReady();
      return session;
    } catch (error) {
      await driver.quit();
      throw error;
    }
  }

  /** Runs an asynchronous script in the page; its last argument is the completion. */
  script<T>(source: string, args: unknown[] = []): Promise<T> {
    return this.driver.executeAsync<T>(source, args);
  }

  /** A page-to-native call, answered as the bridge's {ok} or {err}. */
  invoke(cmd: string, args: Record<string, unknown> = {}): Promise<Answer> {
    return this.script<Answer>(
      'const [cmd, args, done] = arguments; window.__velmoraNative.postMessage({ cmd, args }).then(done, (e) => done({ err: String(e) }));',
      [cmd, args],
    );
  }

  /**
   * Collects the payloads of a shell event into the page's `__e2eEvents[event]`. Channel
   * values reach the page's `__velmoraIpc`, which the interface keeps to itself: the
   * window first moves to a local document without the interface (one of its own
   * scripts, shown as text), where the test installs its own.
   */
  async listen(event: string): Promise<void> {
    const taken = await this.script<boolean>('arguments[0](!!window.__velmoraIpc && !window.__e2eChannels);');
    if (taken) {
      const src = await this.script<string>("arguments[0](document.querySelector('script[type=module]').src);");
      await this.driver.navigate(src);
      await this.untilReady();
    }
    const answer = await this.script<Answer>(
      `const [event, done] = arguments;
       if (!window.__e2eChannels) {
         window.__e2eChannels = new Map();
         window.__velmoraIpc = { deliver: (c, s, v) => window.__e2eChannels.get(c)?.(v) };
       }
       const id = window.__e2eChannels.size + 1;
       window.__e2eEvents = window.__e2eEvents || {};
       window.__e2eEvents[event] = [];
       window.__e2eChannels.set(id, (value) => window.__e2eEvents[event].push(value.payload));
       window.__velmoraNative.postMessage({ cmd: 'plugin:event|listen', args: { event, target: { kind: 'Any' }, handler: '__CHANNEL__:' + id } }).then(done);`,
      [event],
    );
    if ('err' in answer) throw new Error(`listen failed: ${answer.err}`);
  }

  events(event: string): Promise<unknown[]> {
    return this.script<unknown[]>('const [e, done] = arguments; done((window.__e2eEvents || {})[e] || []);', [event]);
  }

  private async untilReady(): Promise<void> {
    await eventually(async () => {
      const ready = await this.script<boolean>(
        "const done = arguments[0]; done(document.readyState === 'complete' && !!window.__velmoraNative);",
      ).catch(() => false);
      return ready ? true : undefined;
    }, 30_000);
  }

  /** Ends the session and waits (a few seconds at most) for the program to be gone. */
  /**
   * Ends the session and waits until the program and its WebKit processes are gone: the
   * network process writes local storage out as it ends, and a next start must find what
   * this run stored (and no earlier instance to hand its link to).
   */
  async close(): Promise<void> {
    const processes = [this.pid, ...descendants(this.pid)];
    await this.driver.quit();
    const gone = await eventually(() => (processes.some(running) ? undefined : true), 30_000).catch(() => false);
    if (gone) return;
    console.warn(`program ${this.pid} still running 30 s after its session ended; killed`);
    for (const pid of processes.filter(running)) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // ended meanwhile
      }
    }
  }
}

function running(pid: number): boolean {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return !stat.slice(stat.lastIndexOf(')') + 2).startsWith('Z');
  } catch {
    return false;
  }
}

export function programFileOf(pid: number): string {
  try {
    return readlinkSync(`/proc/${pid}/exe`).replace(/ \(deleted\)$/, '');
  } catch {
    return '';
  }
}

/** Every running process whose program file is `binary`. */
export function processesOf(binary: string): number[] {
  return readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .map(Number)
    .filter((pid) => running(pid) && programFileOf(pid) === binary);
}
