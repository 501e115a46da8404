// `make run`'s stand-ins (scripts/run.sh): one already running on its port is used only
// when its health answer says it is that stand-in; another program there is named.
import { spawn } from 'node:child_process';
import { chmodSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { startCloud, type Cloud } from '../../standins/cloud/server.mjs';
import { startAuthEmulator, type RunningEmulator } from '../../standins/identity/emulator.mjs';

const repo = fileURLToPath(new URL('../..', import.meta.url));

let root: string;
let cloud: Cloud;
let identity: RunningEmulator;
let foreign: Server;
let foreignPort: number;
beforeAll(async () => {
  root = mkdtempSync(join(tmpdir(), 'velmora-standins-'));
  // In place of the program: a script that says it ran.
  mkdirSync(join(root, 'build', 'src'), { recursive: true });
  writeFileSync(join(root, 'build', 'src', 'velmora'), '#!/bin/sh\necho "program started"\n');
  chmodSync(join(root, 'build', 'src', 'velmora'), 0o755);
  [cloud, identity] = await Promise.all([startCloud(), startAuthEmulator()]);
  // Something else that answers HTTP, as a health probe sees it.
  foreign = createServer((_, res) => res.writeHead(200, { 'Content-Type': 'application/json' }).end('{"status":"ok"}'));
  await new Promise<void>((resolve) => foreign.listen(0, '127.0.0.1', resolve));
  foreignPort = (foreign.address() as { port: number }).port;
});
afterAll(async () => {
  await Promise.all([cloud?.close(), identity?.stop(), new Promise((r) => foreign?.close(r))]);
  rmSync(root, { recursive: true, force: true });
});

function runScript(ports: { cloud: number; identity: number }): Promise<{ status: number | null; out: string }> {
  const home = join(root, 'home');
  const child = spawn(join(repo, 'scripts', 'run.sh'), [], {
    env: {
      ...process.env,
      BUILD: join(root, 'build'),
      HOME: home,
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CONFIG_HOME: join(home, 'config'),
      VELMORA_CLOUD_PORT: String(ports.cloud),
      VELMORA_IDENTITY_PORT: String(ports.identity),
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  child.stdout.on('data', (d: Buffer) => (out += d.toString()));
  child.stderr.on('data', (d: Buffer) => (out += d.toString()));
  return new Promise((resolve) => child.once('exit', (status) => resolve({ status, out })));
}

test('uses the stand-ins already running and starts the program', async () => {
  const run = await runScript({ cloud: cloud.port, identity: identity.port });
  expect(run.out).toContain(
    `run.sh: using the stand-ins already running (identity emulator :${identity.port}, cloud stand-in :${cloud.port})`,
  );
  expect(run.out).toContain('program started');
  expect(run.status).toBe(0);
});

test.each([
  ['cloud stand-in', () => ({ cloud: foreignPort, identity: identity.port }), '/v2/health'],
  ['identity emulator', () => ({ cloud: cloud.port, identity: foreignPort }), '/'],
])('names the port when another program holds the %s\'s', async (name, ports, path) => {
  const run = await runScript(ports());
  expect(run.status).toBe(1);
  expect(run.out).toContain(
    `run.sh: port ${foreignPort}, where the ${name} belongs, is taken by another program ` +
      `(its answer at http://127.0.0.1:${foreignPort}${path} is not the ${name}'s)`,
  );
  expect(run.out).not.toContain('program started');
});
