// Start-up as the page sees it: set-up order, the first script's call, the embedded
// files and the website data that outlives a restart.
import { spawnSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { launchVelmora, newDirs, processGone, removeDirs, runEnv, until, velmoraBinary, waitForPage, type Velmora } from '../lib/velmora';
import { startStandins, type Standins } from '../lib/standins';
import { filesUnder, openToOthers } from '../lib/fileModes';

const uiOut = process.env.VELMORA_UI_OUT ?? fileURLToPath(new URL('../../out', import.meta.url));

let display: PrivateDisplay;
let standins: Standins;
beforeAll(async () => {
  standins = await startStandins({ identity: false });
  display = await startDisplay();
});
afterAll(async () => {
  await standins?.stop();
  await display?.stop();
});

/** A file of the interface's build, which the program embeds; its absence fails the test. */
function builtFile(path: string): string {
  const file = join(uiOut, path);
  if (!existsSync(file)) throw new Error(`${file} is missing: build the interface (npm run build:ui) and then the program`);
  return readFileSync(file, 'utf8');
}

async function fetchInPage(app: Velmora, path: string): Promise<{ status: number; type: string; body: string }> {
  return app.session.executeAsync(
    `const done = arguments[arguments.length - 1];
     fetch(arguments[0]).then(async (r) => done({ status: r.status, type: r.headers.get('content-type'), body: await r.text() }),
                              (e) => done({ status: -1, type: '', body: String(e) }));`,
    [path],
  );
}

describe('a started program', () => {
  let app: Velmora;
  beforeAll(async () => {
    app = await launchVelmora({ display: display.display, settings: standins.settings });
    await waitForPage(app);
  });
  afterAll(async () => {
    await app?.quit();
    if (app) removeDirs(app.dirs);
  });

  test('set up every plug-in in registration order before the window existed', async () => {
    const { ok } = await app.call('test_startup');
    const record = ok as { registrations: string[]; setups: { name: string; windowExisted: boolean }[] };
    const hook = 'setup-hook';
    expect(record.registrations[0]).toBe('single-instance');
    expect(record.registrations).toContain(hook);
    const plugins = record.setups.filter((s) => s.name !== hook);
    expect(plugins.map((s) => s.name)).toEqual(record.registrations.filter((n) => n !== hook));
    expect(plugins.every((s) => !s.windowExisted)).toBe(true);
    // The setup hook runs once window `main` is there, after every plug-in.
    expect(record.setups.at(-1)).toEqual({ name: hook, windowExisted: true });
  });

  test('answers a call made by the first script of index.html', async () => {
    const deadline = Date.now() + 10_000;
    let text: string | null = null;
    while (Date.now() < deadline && !text) {
      text = await app.session.execute<string | null>(
        `return document.querySelector('[data-testid="app-version"]')?.textContent ?? null`,
      );
      if (!text) await new Promise((r) => setTimeout(r, 50));
    }
    expect(text).toBe('0.11.0');
    // Nobody is signed in: the root layout leaves index.html for the sign-in page.
    const url = await until(() => app.session.url(), (u) => u === 'app://localhost/auth/login', 10_000);
    expect(url).toBe('app://localhost/auth/login');
  });

  test('hands the suite\'s settings to the page as a frozen global', async () => {
    const seen = await app.session.execute<{ base: string; frozen: boolean; writable: boolean }>(
      `const g = window.__velmoraTestSettings;
       const d = Object.getOwnPropertyDescriptor(window, '__velmoraTestSettings');
       return { base: g.VITE_API_BASE, frozen: Object.isFrozen(g), writable: d.writable || d.configurable };`,
    );
    expect(seen).toEqual({ base: standins.settings.VITE_API_BASE, frozen: true, writable: false });
    // The page's probe (after the start-up gauge) goes to this suite's own stand-in.
    const probed = () => standins.cloud.log.some((e) => e.path === '/v2/health' && e.origin === 'app://localhost');
    expect(await until(async () => probed(), (p) => p, 10_000)).toBe(true);
  });

  test('serves the interface from the asset table, with types by extension', async () => {
    const index = await fetchInPage(app, '/index.html');
    expect(index.status).toBe(200);
    expect(index.type).toMatch(/^text\/html/);
    const script = await app.session.execute<string>(`return document.querySelector('script[type=module]').src`);
    expect(script.startsWith('app://localhost/')).toBe(true);
    const served = await fetchInPage(app, script);
    expect(served.type).toMatch(/^text\/javascript/);
    expect(served.body).toBe(builtFile(new URL(script).pathname));
    expect(index.body).toBe(builtFile('index.html'));
  });

  test('falls back to index.html as text/html for any unknown path', async () => {
    const index = await fetchInPage(app, '/index.html');
    for (const path of ['/no/such/page', '/assets/missing.js', '/Index.html', '/x?y=1#z', '/..%2F..%2Fetc%2Fpasswd']) {
      const got = await fetchInPage(app, path);
      expect(got.status, path).toBe(200);
      expect(got.type, path).toMatch(/^text\/html/);
      expect(got.body, path).toBe(index.body);
    }
  });
});

test('local storage and IndexedDB on the scheme origin survive a restart', async () => {
  const first = await launchVelmora({ display: display.display, settings: standins.settings });
  const dirs = first.dirs;
  const value = `kept-${Date.now()}`;
  try {
    await waitForPage(first);
    await first.session.executeAsync(
      `const [value, done] = arguments;
       localStorage.setItem('probe', value);
       const open = indexedDB.open('probe-db', 1);
       open.onupgradeneeded = () => open.result.createObjectStore('kv');
       open.onsuccess = () => {
         const tx = open.result.transaction('kv', 'readwrite');
         tx.objectStore('kv').put(value, 'probe');
         tx.oncomplete = () => { open.result.close(); done(true); };
       };`,
      [value],
    );
  } finally {
    await first.quit();
  }
  const deadline = Date.now() + 5000;
  while (!processGone(first.pid) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));

  const second = await launchVelmora({ display: display.display, settings: standins.settings, dirs });
  try {
    await waitForPage(second);
    const stored = await second.session.executeAsync<[string | null, string | null]>(
      `const done = arguments[arguments.length - 1];
       const local = localStorage.getItem('probe');
       const open = indexedDB.open('probe-db', 1);
       open.onupgradeneeded = () => open.result.createObjectStore('kv');
       open.onsuccess = () => {
         const get = open.result.transaction('kv').objectStore('kv').get('probe');
         get.onsuccess = () => done([local, get.result ?? null]);
         get.onerror = () => done([local, null]);
       };`,
    );
    expect(stored).toEqual([value, value]);
  } finally {
    await second.quit();
    removeDirs(dirs);
  }
});

test('a malformed settings variable stops a test build before any window', () => {
  const dirs = newDirs();
  try {
    const run = spawnSync(velmoraBinary(), [], {
      env: runEnv(display.display, dirs, { VELMORA_TEST_UI_SETTINGS: '{"VITE_API_BASE": 5}' }),
      encoding: 'utf8',
      timeout: 10_000,
    });
    expect(run.status).toBe(101);
    expect(run.stderr).toContain('VITE_API_BASE must be a text');
  } finally {
    removeDirs(dirs);
  }
});

test('an application that cannot be built ends with status 101 and the shell\'s error', () => {
  // A test build takes its single-instance name from the environment; an invalid one
  // makes building the application fail before any window exists.
  const dirs = newDirs();
  try {
    const run = spawnSync(velmoraBinary(), [], {
      env: runEnv(display.display, dirs, { VELMORA_TEST_APP_ID: 'not a valid id' }),
      encoding: 'utf8',
      timeout: 10_000,
    });
    expect(run.status).toBe(101);
    expect(run.stderr).toContain('error while running application: invalid application identifier not a valid id\n');
  } finally {
    removeDirs(dirs);
  }
});

test("an earlier version's folders, open to other users, are closed at start with everything in them", async () => {
  const dirs = newDirs();
  const data = join(dirs.root, 'web', 'data');
  const state = join(dirs.root, 'state', 'velmora');
  const earlier = [join(data, 'localstorage'), join(dirs.root, 'web', 'cache'), state];
  for (const folder of earlier) {
    mkdirSync(folder, { recursive: true, mode: 0o755 });
    chmodSync(folder, 0o755);
  }
  chmodSync(data, 0o755);
  writeFileSync(join(data, 'localstorage', 'app_localhost_0.localstorage'), 'tokens', { mode: 0o644 });
  writeFileSync(join(state, 'contact_debug.log'), 'earlier\n', { mode: 0o644 });
  const roots = [data, join(dirs.root, 'web', 'cache'), state];
  expect(openToOthers(filesUnder(roots)).length).toBeGreaterThan(0);
  const app = await launchVelmora({ display: display.display, settings: standins.settings, dirs });
  try {
    await waitForPage(app);
    expect(openToOthers(filesUnder(roots))).toEqual([]);
  } finally {
    await app.quit();
    removeDirs(app.dirs);
  }
});
