// The update prompt in the real window against the local update server: the offer and
// its notes, "Later" across a reload, required offers, a refused signature, and "Update"
// restarting into the new release.
import { execFileSync } from 'node:child_process';
import { chmodSync, copyFileSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { SigningKey, manifest, nextRelease, startUpdateServer, type UpdateServer } from '../../standins/updates/server';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { startStandins, type Standins } from '../lib/standins';
import { launchVelmora, removeDirs, velmoraBinary, waitForPage, type Velmora } from '../lib/velmora';
import { eventually } from '../plugins/desktop';
import { processesOf } from '../plugins/session';
import { pageUntil } from './page';

const arch = execFileSync('uname', ['-m'], { encoding: 'utf8' }).trim();
const manifestPath = `/v2/app-versions/macos/updater/linux/${arch}/0.11.0`;

let display: PrivateDisplay;
let standins: Standins;
let server: UpdateServer;
let key: SigningKey;
let program: string;

/** A copy of the build's program in a folder of its own (an installation replaces it). */
function programCopy(): string {
  const copy = join(mkdtempSync(join(tmpdir(), 'velmora-prompt-')), 'velmora');
  copyFileSync(velmoraBinary(), copy);
  chmodSync(copy, 0o755);
  return copy;
}

beforeAll(async () => {
  [display, standins, server] = await Promise.all([startDisplay(), startStandins({ identity: false }), startUpdateServer()]);
  key = new SigningKey();
  // A copy of its own, so an installation could never touch the build's program.
  program = programCopy();
});
afterAll(async () => {
  await server?.close();
  key?.remove();
  await standins?.stop();
  await display?.stop();
});

function offer(extra: { required?: unknown; signature?: string } = {}) {
  server.answer('/release', { status: 200, body: readFileSync(program), contentType: 'application/octet-stream' });
  server.answer(manifestPath, {
    status: 200,
    body: manifest({
      version: '0.12.0',
      url: `${server.base}/release`,
      signature: extra.signature ?? key.sign(readFileSync(program)),
      notes: 'Faster start-up\nClearer sweep',
      ...(extra.required === undefined ? {} : { required: extra.required }),
    }),
  });
}

interface Prompt {
  title: string | null;
  text: string | null;
  notes: string | null;
  error: string | null;
  buttons: { label: string; disabled: boolean }[];
}

const promptState = `
  const p = document.querySelector('[data-testid="update-prompt"]');
  if (!p) return null;
  const t = (c) => p.querySelector(c)?.textContent ?? null;
  return { title: t('.update-prompt-title'), text: t('.update-prompt-text'), notes: t('.update-prompt-notes'),
           error: t('.update-prompt-error'),
           buttons: [...p.querySelectorAll('button')].map((b) => ({ label: b.textContent.trim(), disabled: b.disabled })) };`;

async function withApp(run: (app: Velmora) => Promise<void>, binary = program) {
  const app = await launchVelmora({
    display: display.display,
    settings: standins.settings,
    binary,
    env: {
      VELMORA_TEST_UPDATER_ENDPOINT: `${server.base}/v2/app-versions/macos/updater/{{target}}/{{arch}}/{{current_version}}`,
      VELMORA_TEST_UPDATER_PUBKEY: key.pubkeySetting(),
    },
  });
  try {
    await waitForPage(app);
    await run(app);
  } finally {
    await app.quit();
    removeDirs(app.dirs);
  }
}

const shown = (app: Velmora) => pageUntil<Prompt | null>(app, promptState, (p) => p !== null, 20_000);
const gone = (app: Velmora) => pageUntil<Prompt | null>(app, promptState, (p) => p === null, 5_000);

describe('update prompt', () => {
  test('offers the update with its notes; "Later" keeps it away after a reload', async () => {
    offer();
    await withApp(async (app) => {
      const prompt = await shown(app);
      expect(prompt).toMatchObject({ title: 'Update available', text: 'Velmora 0.12.0 is available.' });
      expect(prompt!.notes).toContain('Faster start-up\nClearer sweep');
      expect(prompt!.buttons.map((b) => b.label)).toEqual(['Update', 'Later']);
      // Drawn over the start-up layer once the probe is through: a real click reaches it.
      await pageUntil(app, `return !document.getElementById('startup-splash')`, (v) => v === true, 20_000);
      await app.session.click('.update-prompt-later');
      expect(await gone(app)).toBeNull();
      const checks = server.requests.filter((r) => r === manifestPath).length;
      await app.session.refresh();
      await waitForPage(app);
      await pageUntil(app, `return !document.getElementById('startup-splash')`, (v) => v === true, 20_000);
      expect(server.requests.filter((r) => r === manifestPath).length).toBe(checks + 1);
      expect(await app.session.execute(promptState)).toBeNull();
    });
  });

  test.each([
    [true, 'Update required', ['Update']],
    ['true', 'Update available', ['Update', 'Later']],
  ])('required %j reads "%s"', async (required, title, buttons) => {
    offer({ required });
    await withApp(async (app) => {
      const prompt = await shown(app);
      expect(prompt!.title).toBe(title);
      expect(prompt!.buttons.map((b) => b.label)).toEqual(buttons);
      if (required === true)
        expect(prompt!.text).toBe('This version of Velmora is no longer supported. Update to keep using it.');
    });
  });

  test('a bad signature is refused with the prompt\'s text, both buttons usable', async () => {
    const other = new SigningKey();
    try {
      offer({ signature: other.sign(readFileSync(program)) });
      await withApp(async (app) => {
        await shown(app);
        await pageUntil(app, `return !document.getElementById('startup-splash')`, (v) => v === true, 20_000);
        await app.session.click('.update-prompt-update');
        const failed = await pageUntil<Prompt | null>(app, promptState, (p) => !!p?.error, 20_000);
        expect(failed!.error).toBe('The update could not be installed. Try again.');
        expect(failed!.buttons).toEqual([
          { label: 'Update', disabled: false },
          { label: 'Later', disabled: false },
        ]);
      });
    } finally {
      other.remove();
    }
  });

  test('"Update" installs and restarts into one process, which checks for updates as the new version', async () => {
    const installed = programCopy();
    const release = nextRelease(readFileSync(installed));
    server.answer('/next-release', { status: 200, body: release, contentType: 'application/octet-stream' });
    server.answer(manifestPath, {
      status: 200,
      body: manifest({ version: '0.12.0', url: `${server.base}/next-release`, signature: key.sign(release) }),
    });
    // What the restarted program asks: nothing newer.
    const nextCheck = manifestPath.replace(/0\.11\.0$/, '0.12.0');
    server.answer(nextCheck, { status: 204 });
    let pid = 0;
    try {
      await withApp(async (app) => {
        pid = app.pid;
        await shown(app);
        await pageUntil(app, `return !document.getElementById('startup-splash')`, (v) => v === true, 20_000);
        // The automation connection ends with the old program image.
        const before = statSync(installed).ino;
        await app.session.click('.update-prompt-update').catch(() => undefined);
        // The new file is in place and the same process runs it.
        await eventually(() => (statSync(installed).ino !== before ? true : undefined), 30_000);
        expect(readFileSync(installed).equals(release)).toBe(true);
        await eventually(() => (statSync(`/proc/${pid}/exe`).ino === statSync(installed).ino ? true : undefined), 30_000);
        await eventually(() => (server.requests.includes(nextCheck) ? true : undefined), 30_000);
        expect(processesOf(installed)).toEqual([pid]);
      }, installed);
    } finally {
      try {
        if (pid) process.kill(pid);
      } catch {
        // already gone
      }
      rmSync(dirname(installed), { recursive: true, force: true });
    }
  });
});
