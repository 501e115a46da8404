// A throw-away desktop for one suite: a private X display (its own focus and window
// manager) and a temporary HOME whose XDG folders install the program's velmora.desktop
// entry and replace the default handlers of web, mail and telephone links with a
// recorder, so nothing outside the test ever opens.
import { execFileSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startDisplay } from '../lib/display';
import { settingsEnv, type UiSettings } from '../lib/standins';
import { X11 } from '../lib/x11';

const repo = fileURLToPath(new URL('../..', import.meta.url));

export interface TestDesktop {
  home: string;
  env: NodeJS.ProcessEnv;
  x11: X11;
  /** Addresses handed to the desktop's default handler, in order. */
  opened(): string[];
  /** The file-creation mask each of those launches of the handler ran with ("0022"). */
  launchMasks(): string[];
  remove(): Promise<void>;
}

// The recorder notes each address; for a local page (a stand-in's authorization page) it
// also plays the browser's part: it follows redirects, submits an auto-posting form (Apple's
// answer), stops at a page that holds, and hands the velmora: link it reaches to the
// desktop, which starts the program with it (a second launch).
const recorder = `#!/usr/bin/env node
const { appendFileSync, readFileSync } = require('node:fs');
const { execFileSync } = require('node:child_process');
const url = process.argv[2] ?? '';
appendFileSync(process.env.HOME + '/opened.txt', url + '\\n');
appendFileSync(process.env.HOME + '/masks.txt', /Umask:\\s+(\\d+)/.exec(readFileSync('/proc/self/status', 'utf8'))[1] + '\\n');
const unescape = (t) => t.replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
async function browse(next, init) {
  for (let hops = 0; hops < 10; hops += 1) {
    if (next.startsWith('velmora:')) {
      execFileSync('gio', ['open', next], { stdio: 'ignore' });
      return;
    }
    if (!/^http:\\/\\/127\\.0\\.0\\.1:\\d+\\//.test(next)) return;
    const answer = await fetch(next, { redirect: 'manual', ...init });
    const location = answer.headers.get('location');
    if (location) {
      next = new URL(location, next).href;
      init = undefined;
      continue;
    }
    const html = await answer.text();
    const form = /<form[^>]*method="POST"[^>]*action="([^"]+)"[^>]*>([\\s\\S]*?)<\\/form>/i.exec(html);
    if (!form || !/\\.submit\\(\\)/.test(html)) return; // a page that waits for the user
    const fields = new URLSearchParams();
    for (const m of form[2].matchAll(/name="([^"]+)" value="([^"]*)"/g)) fields.set(unescape(m[1]), unescape(m[2]));
    next = new URL(unescape(form[1]), next).href;
    init = { method: 'POST', body: fields };
  }
}
if (/^http:\\/\\/127\\.0\\.0\\.1:\\d+\\//.test(url)) browse(url).catch(() => undefined);
`;

export async function testDesktop(program: string, settings: Partial<UiSettings>): Promise<TestDesktop> {
  const display = await startDisplay();
  const home = mkdtempSync(join(tmpdir(), 'velmora-desktop-'));
  const data = join(home, '.local', 'share');
  const config = join(home, '.config');
  const apps = join(data, 'applications');
  mkdirSync(apps, { recursive: true });
  mkdirSync(config, { recursive: true });
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    DISPLAY: display.display,
    HOME: home,
    XDG_DATA_HOME: data,
    XDG_CONFIG_HOME: config,
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_STATE_HOME: join(home, '.local', 'state'),
    // The system's folders stay (GSettings schemas, icons); our handlers win through the
    // user's mimeapps.list.
    XDG_DATA_DIRS: `${data}:/usr/local/share:/usr/share`,
    XDG_CURRENT_DESKTOP: 'velmora-test',
    // A web process still ending after the test must not be writing into the folder we remove.
    MESA_SHADER_CACHE_DISABLE: 'true',
    VELMORA_TEST_DATA_DIR: join(home, 'velmora'),
    // A bus name of our own, so suites running side by side never fold into each other.
    VELMORA_TEST_APP_ID: `org.velmora.E2e${process.pid}x${Math.floor(Math.random() * 1e6)}`,
    ...settingsEnv(settings),
  };
  const script = join(home, 'recorder.cjs');
  writeFileSync(script, recorder);
  chmodSync(script, 0o755);
  writeFileSync(
    join(apps, 'recorder.desktop'),
    `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${script} %u\n` +
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;\n',
  );
  execFileSync(resolve(repo, 'platform/plugins/deep_link/install-desktop-entry.sh'), [program], { env, stdio: 'ignore' });
  for (const scheme of ['http', 'https', 'mailto', 'tel'])
    execFileSync('gio', ['mime', `x-scheme-handler/${scheme}`, 'recorder.desktop'], { env, stdio: 'ignore' });
  const openedFile = join(home, 'opened.txt');
  const masksFile = join(home, 'masks.txt');
  return {
    home,
    env,
    x11: new X11(display.display),
    opened: () => (existsSync(openedFile) ? readFileSync(openedFile, 'utf8').split('\n').filter(Boolean) : []),
    launchMasks: () => (existsSync(masksFile) ? readFileSync(masksFile, 'utf8').split('\n').filter(Boolean) : []),
    async remove() {
      // The display goes first: its end takes the program's last processes with it.
      await display.stop();
      removeFolder(home);
    },
  };
}

/** Removes a test folder; a late writer may still be finishing, so retry, then leave it. */
export function removeFolder(folder: string): void {
  try {
    rmSync(folder, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  } catch (error) {
    console.warn(`left ${folder} behind: ${String(error)}`);
  }
}

/** Polls `probe` until it returns a value other than undefined, or fails after `ms`. */
export async function eventually<T>(probe: () => T | undefined | Promise<T | undefined>, ms = 10_000): Promise<T> {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > end) throw new Error('condition not met in time');
    await new Promise((r) => setTimeout(r, 50));
  }
}
