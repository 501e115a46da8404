// The release program, as `make run` starts it: it refuses automation, and every
// VELMORA_TEST_* variable the program's sources read leaves it as it is. (Its test
// commands answering "not found" is the release build's ctest release.ReleaseBuild.*.)
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { releaseBinary, removeDirs, until, velmoraBinary, type VelmoraDirs } from '../lib/velmora';
import { X11 } from '../lib/x11';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const identifier = (JSON.parse(readFileSync(join(repo, 'config', 'velmora.json'), 'utf8')) as { identifier: string })
  .identifier;

// Every VELMORA_TEST_* name in the program's sources (their tests aside).
function testVariables(): string[] {
  const names = new Set<string>();
  const walk = (dir: string) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) {
        if (entry.name !== 'tests') walk(path);
      } else if (/\.(cpp|hpp|h)$/.test(entry.name)) {
        for (const m of readFileSync(path, 'utf8').matchAll(/VELMORA_TEST_[A-Z0-9_]+/g)) names.add(m[0]);
      }
    }
  };
  for (const room of ['src', 'platform', 'plugins', 'config']) walk(join(repo, room));
  names.delete('VELMORA_TEST_BUILD'); // the build option itself
  return [...names].sort();
}

interface Observed {
  root: string;
  running: boolean; // still running once the page had painted
  painted: boolean; // the window showed more than its black background
  stdout: string;
}

// For each variable: a value a test build acts on (what it does is in the comment) and
// what shows that the release program did not. A variable the sources read that is
// missing here fails the suite until its line is added.
const effects: Record<string, { value: (root: string) => string; ignored: (o: Observed) => void }> = {
  // Test build: the single-instance name; an invalid one stops it with status 101.
  VELMORA_TEST_APP_ID: { value: () => 'not a valid id', ignored: (o) => expect(o.running).toBe(true) },
  // Test build: website data and cache go to this folder.
  VELMORA_TEST_DATA_DIR: {
    value: (root) => join(root, 'test-data'),
    ignored: (o) => expect(existsSync(join(o.root, 'test-data'))).toBe(false),
  },
  // Test build: index.html is held back this long (ten minutes here).
  VELMORA_TEST_DELAY_INDEX_MS: { value: () => '600000', ignored: (o) => expect(o.painted).toBe(true) },
  // Test build: prints "loaded", times this many round trips and quits.
  VELMORA_TEST_BENCH: {
    value: () => '1',
    ignored: (o) => {
      expect(o.stdout).not.toMatch(/^loaded$/m);
      expect(o.running).toBe(true);
    },
  },
  // Test build: the interface's settings; a value that is not a JSON object stops it with status 101.
  VELMORA_TEST_UI_SETTINGS: { value: () => 'not json', ignored: (o) => expect(o.running).toBe(true) },
  // Test build: the updater's address and key. Only a page call shows them: the release
  // build's ctest release.ReleaseBuild.UpdaterTakesNoAddressOrKeyFromTheEnvironment.
  VELMORA_TEST_UPDATER_ENDPOINT: { value: () => 'http://127.0.0.1:9/{{current_version}}', ignored: () => {} },
  VELMORA_TEST_UPDATER_PUBKEY: { value: () => 'not a key', ignored: () => {} },
};

let display: PrivateDisplay;
let x11: X11;
let dirs: VelmoraDirs;
beforeAll(async () => {
  if (!existsSync(releaseBinary())) throw new Error(`no release program at ${releaseBinary()}: run \`make release\``);
  display = await startDisplay();
  x11 = new X11(display.display);
  dirs = { root: mkdtempSync(join(tmpdir(), 'velmora-release-')), appId: identifier };
});
afterAll(async () => {
  await display?.stop();
  if (dirs) removeDirs(dirs);
});

// The user's folders inside this run's own, and no VELMORA_TEST_* from outside.
function releaseEnv(extra: Record<string, string> = {}): NodeJS.ProcessEnv {
  const env: NodeJS.ProcessEnv = {};
  for (const [k, v] of Object.entries(process.env)) if (!k.startsWith('VELMORA_TEST_')) env[k] = v;
  const home = join(dirs.root, 'home');
  return {
    ...env,
    DISPLAY: display.display,
    HOME: home,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_CONFIG_HOME: join(home, 'config'),
    XDG_STATE_HOME: join(home, 'state'),
    MESA_SHADER_CACHE_DISABLE: 'true',
    ...extra,
  };
}

test('refuses --automation with the shell\'s error and status 101', () => {
  const run = spawnSync(releaseBinary(), ['--automation'], { env: releaseEnv(), encoding: 'utf8', timeout: 10_000 });
  expect(run.status).toBe(101);
  expect(run.stderr).toContain('error while running application: automation is only available in test builds\n');
});

test('holds none of the VELMORA_TEST_ names, which the test build holds', () => {
  const names = testVariables();
  expect(names).toContain('VELMORA_TEST_APP_ID');
  const releaseBytes = readFileSync(releaseBinary());
  expect(releaseBytes.includes('VELMORA_TEST_')).toBe(false);
  const testBytes = readFileSync(velmoraBinary());
  expect(names.filter((n) => !testBytes.includes(n))).toEqual([]);
});

test('ignores every VELMORA_TEST_* variable', async () => {
  const names = testVariables();
  expect(names.filter((n) => !(n in effects)), 'add these to `effects`').toEqual([]);
  const settings = Object.fromEntries(names.map((n) => [n, effects[n].value(dirs.root)]));

  const child = spawn(releaseBinary(), [], { env: releaseEnv(settings), stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (d: Buffer) => (stdout += d.toString()));
  child.stderr.on('data', (d: Buffer) => (stderr += d.toString()));
  const ended = new Promise<void>((resolve) => child.once('exit', () => resolve()));
  try {
    const wid = await x11.waitForWindow(child.pid!, 20_000);
    const colours = async () => {
      const shot = await x11.capture(wid).catch(() => undefined);
      const seen = new Set<string>();
      if (shot)
        for (let y = 0; y < shot.height; y += 17) for (let x = 0; x < shot.width; x += 13) seen.add(shot.pixel(x, y).join(','));
      return seen;
    };
    const painted = (await until(colours, (c) => c.size > 1, 20_000)).size > 1;
    // A bench run would have printed "loaded" and quit by now.
    await new Promise((r) => setTimeout(r, 2000));
    const observed: Observed = { root: dirs.root, running: child.exitCode === null, painted, stdout };
    const followed: string[] = [];
    for (const name of names) {
      try {
        effects[name].ignored(observed);
      } catch (error) {
        followed.push(`${name}: ${String(error)}`);
      }
    }
    if (followed.length) throw new Error(`the release program followed:\n${followed.join('\n')}`);
    // The folders it used instead: the user's.
    expect(existsSync(join(dirs.root, 'home', 'data', identifier))).toBe(true);
  } catch (error) {
    throw new Error(`${String(error)}\nprogram's stderr:\n${stderr}`);
  } finally {
    child.kill('SIGTERM');
    await ended;
  }
});
