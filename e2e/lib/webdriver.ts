// A small W3C WebDriver client over plain HTTP, enough to drive the real program
// through WebKitWebDriver.
import { spawn, type ChildProcess } from 'node:child_process';
import { createServer } from 'node:net';
import { descendants } from './processTree';

export async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      server.close(() => (address && typeof address === 'object' ? resolve(address.port) : reject(new Error('no port'))));
    });
  });
}

export class WebDriverError extends Error {
  constructor(
    readonly status: number,
    readonly body: unknown,
  ) {
    super(`WebDriver ${status}: ${JSON.stringify(body).slice(0, 500)}`);
  }
}

async function request(base: string, method: string, path: string, body?: unknown, timeoutMs = 30_000): Promise<unknown> {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? undefined : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  });
  const data = (await response.json().catch(() => null)) as { value?: unknown } | null;
  if (!response.ok) throw new WebDriverError(response.status, data);
  return data?.value;
}

/** The member an element reference travels under (W3C WebDriver). */
export const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';

/** A page WebKit gave up on (its web process crashed or stopped answering): the session is gone. */
const pageLost = (error: unknown): error is WebDriverError =>
  error instanceof WebDriverError && /Could not parse script result|page crash or hang/.test(error.message);

export class WebDriverSession {
  private constructor(
    readonly driver: ChildProcess,
    readonly base: string,
    readonly id: string,
    /** The last of what the driver and the program it started wrote to standard error. */
    private readonly output: () => string,
  ) {}

  /**
   * Starts WebKitWebDriver on a free port and opens a session with `capabilities`. On a
   * loaded machine the driver now and then drops the connection or never answers while the
   * program starts; such a start is tried again with a fresh driver (a refused session,
   * a real answer, is not).
   */
  static async start(capabilities: Record<string, unknown>, env: NodeJS.ProcessEnv): Promise<WebDriverSession> {
    const attempts = 3;
    for (let attempt = 1; ; attempt++) {
      try {
        return await WebDriverSession.startOnce(capabilities, env);
      } catch (error) {
        if (error instanceof WebDriverError || attempt === attempts) throw error;
        console.warn(`WebKitWebDriver start ${attempt} of ${attempts} failed, trying again: ${String(error)}`);
      }
    }
  }

  private static async startOnce(capabilities: Record<string, unknown>, env: NodeJS.ProcessEnv): Promise<WebDriverSession> {
    const port = await freePort();
    const driver = spawn('/usr/bin/WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
      env,
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let stderr = '';
    driver.stderr?.on('data', (d: Buffer) => (stderr = (stderr + d.toString()).slice(-20_000)));
    const base = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + 10_000;
    for (;;) {
      try {
        await request(base, 'GET', '/status', undefined, 1000);
        break;
      } catch {
        if (Date.now() > deadline || driver.exitCode !== null) {
          driver.kill('SIGKILL');
          throw new Error(`WebKitWebDriver did not start: ${stderr}`);
        }
        await new Promise((r) => setTimeout(r, 50));
      }
    }
    try {
      const value = (await request(base, 'POST', '/session', { capabilities: { alwaysMatch: capabilities } }, 45_000)) as {
        sessionId: string;
      };
      return new WebDriverSession(driver, base, value.sessionId, () => stderr);
    } catch (e) {
      const exit = driver.exitCode ?? driver.signalCode;
      // A program the driver had started must not outlive it (it would take the next start's link).
      for (const pid of descendants(driver.pid ?? 0)) {
        try {
          process.kill(pid, 'SIGKILL');
        } catch {
          // already gone
        }
      }
      driver.kill('SIGKILL');
      if (e instanceof WebDriverError) throw e;
      throw new Error(`no session from WebKitWebDriver (${String(e)}; driver exit ${String(exit)}): ${stderr.slice(-2000)}`);
    }
  }

  command(method: string, path: string, body?: unknown, timeoutMs?: number): Promise<unknown> {
    return request(this.base, method, `/session/${this.id}${path}`, body, timeoutMs).catch((error: unknown) => {
      // Why the page went is only in the program's own output.
      if (pageLost(error)) error.message += `\nthe program's last output:\n${this.output().slice(-1500)}`;
      throw error;
    });
  }

  execute<T = unknown>(script: string, args: unknown[] = []): Promise<T> {
    return this.command('POST', '/execute/sync', { script, args }) as Promise<T>;
  }
  /** The script's last argument is the callback that ends it. */
  executeAsync<T = unknown>(script: string, args: unknown[] = [], timeoutMs = 30_000): Promise<T> {
    return this.command('POST', '/execute/async', { script, args }, timeoutMs + 5000) as Promise<T>;
  }
  async setScriptTimeout(ms: number): Promise<void> {
    await this.command('POST', '/timeouts', { script: ms });
  }
  navigate(url: string): Promise<unknown> {
    return this.command('POST', '/url', { url });
  }
  refresh(): Promise<unknown> {
    return this.command('POST', '/refresh', {});
  }
  url(): Promise<string> {
    return this.command('GET', '/url') as Promise<string>;
  }
  title(): Promise<string> {
    return this.command('GET', '/title') as Promise<string>;
  }
  minimize(): Promise<unknown> {
    return this.command('POST', '/window/minimize', {});
  }
  /**
   * A real pointer click on the first element matching `css` (fails when something covers
   * it). An element the page replaced between finding and clicking (a list redrawn as a
   * filter is typed) is looked up again.
   */
  async click(css: string | Locator): Promise<void> {
    for (let attempt = 1; ; attempt++) {
      try {
        await this.clickElement(await this.find(css));
        return;
      } catch (error) {
        if (!isStale(error) || attempt === 3) throw error;
      }
    }
  }
  /**
   * The first element matching the locator, waited for (a page may still be rendering);
   * `css` is a CSS selector, or a `Locator` for text and XPath.
   */
  async find(css: string | Locator, timeoutMs = 10_000): Promise<string> {
    const locator = typeof css === 'string' ? { using: 'css selector', value: css } : css;
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      try {
        const found = (await this.command('POST', '/element', locator)) as Record<string, string>;
        return found[ELEMENT_KEY] ?? Object.values(found)[0];
      } catch (error) {
        if (!(error instanceof WebDriverError) || error.status !== 404 || Date.now() > deadline) throw error;
        await new Promise((r) => setTimeout(r, 50));
      }
    }
  }
  async clickElement(element: string): Promise<void> {
    await this.command('POST', `/element/${element}/click`, {});
  }
  /**
   * Presses and releases the mouse at the middle of the element's box, whatever lies on
   * top or refuses pointers: the page gets what a user's click there would give, where an
   * element click would be refused.
   */
  async pointerClick(css: string | Locator): Promise<void> {
    const element = await this.find(css);
    const [x, y] = await this.execute<[number, number]>(
      'const r = arguments[0].getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];',
      [{ [ELEMENT_KEY]: element }],
    );
    await this.command('POST', '/actions', {
      actions: [
        {
          type: 'pointer',
          id: 'mouse',
          parameters: { pointerType: 'mouse' },
          actions: [
            { type: 'pointerMove', duration: 0, origin: 'viewport', x, y },
            { type: 'pointerDown', button: 0 },
            { type: 'pointerUp', button: 0 },
          ],
        },
      ],
    });
    await this.command('DELETE', '/actions');
  }
  /** Clicks the button (or other element) whose whole text is `text`. */
  async clickText(text: string, tag = 'button'): Promise<void> {
    await this.click(byText(text, tag));
  }
  /** Real keystrokes into the element (it takes the focus first); WebDriver key codes allowed. */
  async type(css: string | Locator, text: string): Promise<void> {
    const element = await this.find(css);
    await this.command('POST', `/element/${element}/value`, { text });
  }
  /** Real keystrokes to whatever has the keyboard focus now, as a user types without clicking first. */
  async keys(text: string): Promise<void> {
    const actions = [...text].flatMap((key) => [
      { type: 'keyDown', value: key },
      { type: 'keyUp', value: key },
    ]);
    await this.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
    await this.command('DELETE', '/actions');
  }
  /** Empties a field the way a user does: select all, then Backspace. */
  async clearByKeys(css: string | Locator): Promise<void> {
    await this.type(css, `${KEYS.control}a${KEYS.control}${KEYS.backspace}`);
  }
  async text(css: string | Locator): Promise<string> {
    return (await this.command('GET', `/element/${await this.find(css)}/text`)) as string;
  }
  async enabled(css: string | Locator): Promise<boolean> {
    return (await this.command('GET', `/element/${await this.find(css)}/enabled`)) as boolean;
  }
  /** A picture of the window's page as it is painted now (PNG bytes). */
  async screenshot(): Promise<Buffer> {
    return Buffer.from((await this.command('GET', '/screenshot')) as string, 'base64');
  }
  windowHandles(): Promise<string[]> {
    return this.command('GET', '/window/handles') as Promise<string[]>;
  }

  /**
   * Ends the session (which closes the program's window) and the driver; `ended` waits
   * for the browser process to finish first, so that the driver still reaps it.
   */
  async quit(ended: () => Promise<void> = async () => undefined): Promise<void> {
    try {
      await this.command('DELETE', '', undefined, 10_000);
    } catch {
      // The program may already be gone.
    }
    await ended();
    this.driver.kill('SIGTERM');
  }
}

function isStale(error: unknown): boolean {
  return error instanceof WebDriverError && (error.body as { value?: { error?: string } } | null)?.value?.error === 'stale element reference';
}

export interface Locator {
  using: 'css selector' | 'xpath' | 'link text' | 'partial link text' | 'tag name';
  value: string;
}

/** An XPath string literal of any text (quotes of either kind inside). */
function xpathLiteral(text: string): string {
  if (!text.includes("'")) return `'${text}'`;
  if (!text.includes('"')) return `"${text}"`;
  return `concat('${text.split("'").join(`', "'", '`)}')`;
}

/** The first `tag` element whose text, blanks normalised, is exactly `text`. */
export function byText(text: string, tag = '*'): Locator {
  return { using: 'xpath', value: `//${tag}[normalize-space(.)=${xpathLiteral(text)}]` };
}

/** WebDriver's key codes for the keys a test presses. */
export const KEYS = Object.freeze({ control: '\uE009', backspace: '\uE003', enter: '\uE007', tab: '\uE004' });
