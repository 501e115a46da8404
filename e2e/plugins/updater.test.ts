// The self-updater of the real program against the local update server: manifests the
// server may answer, signatures that must be refused, and an installation followed by a
// restart into the new program file.
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { chmodSync, copyFileSync, mkdirSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { SigningKey, manifest, nextRelease, startUpdateServer, type UpdateServer } from '../../standins/updates/server';
import { eventually, testDesktop, type TestDesktop } from './desktop';
import { ProgramSession, processesOf, programPath } from './session';
import { startStandins, type Standins } from '../lib/standins';

const arch = execFileSync('uname', ['-m'], { encoding: 'utf8' }).trim();
const manifestPath = `/v2/app-versions/macos/updater/linux/${arch}/0.11.0`;
const sha256 = (file: string) => createHash('sha256').update(readFileSync(file)).digest('hex');

let desktop: TestDesktop;
let server: UpdateServer;
let key: SigningKey;
let otherKey: SigningKey;
let program = '';
let folder = '';
let env: NodeJS.ProcessEnv;
let artefact: Buffer;

let standins: Standins;
beforeAll(async () => {
  standins = await startStandins({ identity: false });
  if (!programPath()) return;
  desktop = await testDesktop(programPath(), standins.settings);
  folder = join(desktop.home, 'app');
  mkdirSync(folder);
  program = join(folder, 'velmora');
  copyFileSync(programPath(), program);
  chmodSync(program, 0o755);
  artefact = nextRelease(readFileSync(program));
  server = await startUpdateServer();
  key = new SigningKey();
  otherKey = new SigningKey();
  env = {
    ...desktop.env,
    VELMORA_TEST_UPDATER_ENDPOINT: `${server.base}/v2/app-versions/macos/updater/{{target}}/{{arch}}/{{current_version}}`,
    VELMORA_TEST_UPDATER_PUBKEY: key.pubkeySetting(),
  };
});
afterAll(async () => {
  await standins?.stop();
  await server?.close();
  key?.remove();
  otherKey?.remove();
  await desktop?.remove();
});

function offer(path: string, signature: string, extra: { required?: unknown } = {}) {
  server.answer(manifestPath, {
    status: 200,
    body: manifest({ version: '0.12.0', url: `${server.base}${path}`, signature, ...extra }),
  });
}

describe.skipIf(!programPath())('updater', () => {
  it('asks the filled-in endpoint; 204 and older releases give null, 404, 5xx and garbage a rejection', async () => {
    const session = await ProgramSession.start(program, [], env);
    try {
      server.answer(manifestPath, { status: 204 });
      expect(await session.invoke('plugin:updater|check')).toEqual({ ok: null });
      expect(server.requests).toContain(manifestPath);
      server.answer(manifestPath, {
        status: 200,
        body: manifest({ version: '0.11.0', url: `${server.base}/same`, signature: 'x' }),
      });
      expect(await session.invoke('plugin:updater|check')).toEqual({ ok: null });
      for (const [status, body, text] of [
        [404, 'no', 'the update server answered HTTP 404'],
        [500, 'oops', 'the update server answered HTTP 500'],
        [502, 'oops', 'the update server answered HTTP 502'],
        [200, '<html>not json', 'invalid update manifest: not JSON'],
        [200, '{"version": 12}', 'invalid update manifest: `version` must be a string'],
      ] as const) {
        server.answer(manifestPath, { status, body });
        expect(await session.invoke('plugin:updater|check')).toEqual({ err: text });
      }
    } finally {
      await session.close();
    }
  });

  it('refuses a flipped byte, a wrong key and a truncated signature, replacing nothing', async () => {
    const before = sha256(program);
    const good = key.sign(artefact);
    const flipped = Buffer.from(artefact);
    flipped[4096] ^= 0x01;
    server.answer('/flipped', { status: 200, body: flipped, contentType: 'application/octet-stream' });
    server.answer('/release', { status: 200, body: artefact, contentType: 'application/octet-stream' });
    const session = await ProgramSession.start(program, [], env);
    try {
      for (const [path, signature, text] of [
        ['/flipped', good, 'the signature does not match the file'],
        ['/release', otherKey.sign(artefact), 'the signature was made with another key'],
        ['/release', good.slice(0, good.length - 30), 'the update\'s signature is not usable'],
      ] as const) {
        offer(path, signature);
        const check = (await session.invoke('plugin:updater|check')) as { ok: { rid: number } };
        expect(check.ok).toMatchObject({ version: '0.12.0' });
        const install = (await session.invoke('plugin:updater|download_and_install', { rid: check.ok.rid })) as {
          err: string;
        };
        expect(install.err).toContain(text);
        expect(sha256(program)).toBe(before);
        expect(readdirSync(folder)).toEqual(['velmora']);
      }
    } finally {
      await session.close();
    }
  });

  it('installs a good release, restarts into it as the one running copy, which reports the new version', async () => {
    server.answer('/release', { status: 200, body: artefact, contentType: 'application/octet-stream' });
    offer('/release', key.sign(artefact), { required: 'true' });
    const session = await ProgramSession.start(program, [], env);
    let pid = 0;
    try {
      pid = session.pid;
      const check = (await session.invoke('plugin:updater|check')) as {
        ok: { rid: number; version: string; body: string; rawJson: { required: unknown } };
      };
      expect(check.ok.version).toBe('0.12.0');
      expect(check.ok.rawJson.required).toBe('true');
      expect(await session.invoke('plugin:updater|download_and_install', { rid: check.ok.rid })).toEqual({ ok: null });
      expect(readFileSync(program).equals(artefact)).toBe(true);
      expect(readdirSync(folder)).toEqual(['velmora']);
      // The automation connection ends with the old program image; the call cannot answer.
      await session
        .script("const done = arguments[0]; window.__velmoraNative.postMessage({ cmd: 'plugin:process|restart', args: {} }); setTimeout(() => done(null), 50);")
        .catch(() => undefined);
      // The same process now runs the new file, and no other copy runs beside it.
      await eventually(() => (statSync(`/proc/${pid}/exe`).ino === statSync(program).ino ? true : undefined));
      await new Promise((r) => setTimeout(r, 1500));
      expect(processesOf(program)).toEqual([pid]);
    } finally {
      if (pid) {
        try {
          process.kill(pid);
        } catch {
          // already gone
        }
      }
      await session.close();
    }
    await eventually(() => (processesOf(program).length === 0 ? true : undefined));
    const next = await ProgramSession.start(program, [], env);
    try {
      expect(await next.invoke('plugin:app|version')).toEqual({ ok: '0.12.0' });
    } finally {
      await next.close();
    }
  });
});
