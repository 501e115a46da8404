// The real program under WebKitWebDriver, for the plug-in suites: start it with
// arguments in a test desktop, call its commands from the page, watch shell events, and
// find its X window.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, readlinkSync } from 'node:fs';
import { createServer } from 'node:net';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { eventually } from './desktop';

const repo = fileURLToPath(new URL('../..', import.meta.url));

/** The built program; empty (and the suites skip) while the tree has none yet. */
export function programPath(): string {
  const program = process.env.VELMORA_PROGRAM ?? resolve(repo, process.env.BUILD ?? 'build', 'src', 'velmora');
  if (existsSync(program)) return program;
  console.warn(`plug-in suites skipped: no program at ${program}`);
  return '';
}

async function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() => done(typeof address === 'object' && address ? address.port : 0));
    });
  });
}

export type Answer = { ok: unknown } | { err: string };

export class ProgramSession {
  private constructor(
    private readonly driver: ChildProcess,
    private readonly base: string,
    private readonly id: string,
  ) {}

  static async start(binary: string, args: string[], env: NodeJS.ProcessEnv): Promise<ProgramSession> {
    const port = await freePort();
    const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: 'ignore' });
    const base = `http://127.0.0.1:${port}`;
    try {
      await eventually(async () => {
        try {
          return (await fetch(`${base}/status`)).ok ? true : undefined;
        } catch {
          return undefined;
        }
      });
      const response = await fetch(`${base}/session`, {
        method: 'POST',
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify({
          capabilities: {
            alwaysMatch: {
              browserName: 'Velmora',
              'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] },
            },
          },
        }),
      });
      const body = (await response.json()) as { value: { sessionId?: string; message?: string } };
      if (!body.value.sessionId) throw new Error(`no session: ${body.value.message}`);
      const session = new ProgramSession(driver, base, body.value.sessionId);
      await session.untilReady();
      return session;
    } catch (error) {
      driver.kill();
      throw error;
    }
  }

  /** Runs an asynchronous script in the page; its last argument is the completion. */
  async script<T>(source: string, args: unknown[] = []): Promise<T> {
    const response = await fetch(`${this.base}/session/${this.id}/execute/async`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ script: source, args }),
    });
    const body = (await response.json()) as { value: T & { error?: string; message?: string } };
    if (!response.ok) throw new Error(`script failed: ${body.value.message}`);
    return body.value;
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
    if (taken) await this.openBarePage();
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

  private async openBarePage(): Promise<void> {
    const src = await this.script<string>("arguments[0](document.querySelector('script[type=module]').src);");
    const response = await fetch(`${this.base}/session/${this.id}/url`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ url: src }),
    });
    if (!response.ok) throw new Error('could not open a bare page');
    await this.untilReady();
  }

  async events(event: string): Promise<unknown[]> {
    return this.script<unknown[]>('const [e, done] = arguments; done((window.__e2eEvents || {})[e] || []);', [event]);
  }

  private async untilReady(): Promise<void> {
    await eventually(async () => {
      const ready = await this.script<boolean>(
        "const done = arguments[0]; done(document.readyState === 'complete' && !!window.__velmoraNative);",
      );
      return ready ? true : undefined;
    }, 30_000);
  }

  /** The program's process: the driver's child whose program file is `binary`. */
  programPid(binary: string): number {
    const pids = descendants(this.driver.pid ?? 0);
    for (const pid of pids) if (programFileOf(pid) === binary) return pid;
    throw new Error('program process not found');
  }

  /** Ends the session and waits (a few seconds at most) for the program to be gone. */
  async close(): Promise<void> {
    const programs = descendants(this.driver.pid ?? 0);
    try {
      await fetch(`${this.base}/session/${this.id}`, { method: 'DELETE', signal: AbortSignal.timeout(10_000) });
    } catch {
      // the program may be gone already
    }
    this.driver.kill();
    await eventually(() => (programs.every((pid) => !running(pid)) ? true : undefined), 5_000).catch(() => undefined);
  }
}

function children(pid: number): number[] {
  const out: number[] = [];
  const tasks = `/proc/${pid}/task`;
  if (!existsSync(tasks)) return out;
  for (const task of readdirSync(tasks)) {
    try {
      out.push(...readFileSync(`${tasks}/${task}/children`, 'utf8').split(/\s+/).filter(Boolean).map(Number));
    } catch {
      // the task ended meanwhile
    }
  }
  return out;
}

function descendants(pid: number): number[] {
  const all: number[] = [];
  const queue = children(pid);
  while (queue.length) {
    const next = queue.shift() as number;
    all.push(next);
    queue.push(...children(next));
  }
  return all;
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
    .filter((pid) => programFileOf(pid) === binary);
}

/** The X window of process `pid` (wmctrl's list carries each window's _NET_WM_PID). */
export function windowsOf(pid: number): string[] {
  const list = execFileSync('wmctrl', ['-lp'], { encoding: 'utf8' });
  return list
    .split('\n')
    .map((line) => line.trim().split(/\s+/))
    .filter((cols) => cols.length > 2 && Number(cols[2]) === pid)
    .map((cols) => cols[0]);
}

/** One X property of a window ("-root" for the root window), as xprop prints it. */
export function xprop(window: string, property: string): string {
  const target = window === '-root' ? ['-root'] : ['-id', window];
  return execFileSync('xprop', [...target, property], { encoding: 'utf8' }).trim();
}
