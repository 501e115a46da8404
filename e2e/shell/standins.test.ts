// `make run`'s stand-ins (scripts/run.sh): one already running on its port is used only
// when its health answer says it is that stand-in; another program there is named; the
// stand-ins it starts keep their data across restarts.
import { spawn, spawnSync } from 'node:child_process';
import { chmodSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { startCloud, type Cloud } from '../../standins/cloud/server.mjs';
import { freePort, startAuthEmulator, type RunningEmulator } from '../../standins/identity/emulator.mjs';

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

function runScript(ports: { cloud: number; identity: number }, more: { build?: string; env?: Record<string, string> } = {}): Promise<{ status: number | null; out: string }> {
  const home = join(root, 'home');
  const child = spawn(join(repo, 'scripts', 'run.sh'), [], {
    env: {
      ...process.env,
      ...more.env,
      BUILD: more.build ?? join(root, 'build'),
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

// In place of the program: a script that signs in to the stand-ins as the interface does and
// adds a patient (first run) or lists the patients and signs in with the account made then.
const PROBE = `
const [phase, identity, cloud] = [process.env.PROBE_PHASE, process.env.PROBE_IDENTITY, process.env.PROBE_CLOUD];
const post = (url, body, token) => fetch(url, { method: 'POST', headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: 'Bearer ' + token } : {}) }, body: JSON.stringify(body) });
const signIn = async (email, password) => (await (await post(identity + '/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=local', { email, password, returnSecureToken: true })).json()).idToken;
const demo = await signIn('demo@velmora.test', 'velmora-demo-local');
if (phase === 'first') {
  await post(identity + '/identitytoolkit.googleapis.com/v1/accounts:signUp?key=local', { email: 'kept@clinic.test', password: 'kept-password', returnSecureToken: true });
  const made = await post(cloud + '/api/patient/create?orgId=20', { firstName: 'Kept', lastName: 'Patient', gender: 'female', dob: '1980-02-03T00:00:00.000Z' }, demo);
  console.log('probe: created', made.status);
} else {
  const patients = await (await fetch(cloud + '/api/patient/all-org?orgId=20', { headers: { Authorization: 'Bearer ' + demo } })).json();
  console.log('probe: patients', JSON.stringify(Array.isArray(patients) ? patients.map((p) => p.first_name + ' ' + p.last_name) : patients));
  console.log('probe: kept account signs in', Boolean(await signIn('kept@clinic.test', 'kept-password')));
}
`;

test('the stand-ins it starts keep patients and accounts across a restart, and it says where', async () => {
  const build = join(root, 'kept', 'build');
  mkdirSync(join(build, 'src'), { recursive: true });
  writeFileSync(join(root, 'kept', 'probe.mjs'), PROBE);
  writeFileSync(join(build, 'src', 'velmora'), `#!/bin/sh\nexec node ${JSON.stringify(join(root, 'kept', 'probe.mjs'))}\n`);
  chmodSync(join(build, 'src', 'velmora'), 0o755);
  const [cloudPort, identityPort, authPort, providersPort] = await Promise.all([freePort(), freePort(), freePort(), freePort()]);
  const env = (phase: string) => ({
    VELMORA_AUTH_PORT: String(authPort),
    VELMORA_PROVIDERS_PORT: String(providersPort),
    PROBE_PHASE: phase,
    PROBE_IDENTITY: `http://127.0.0.1:${identityPort}`,
    PROBE_CLOUD: `http://127.0.0.1:${cloudPort}`,
  });
  const ports = { cloud: cloudPort, identity: identityPort };
  const data = join(build, 'standin-data');
  // The stand-ins keep the data folder's lock until they have ended and written their data.
  const stopped = () => spawnSync('flock', ['-w', '60', join(data, '.lock'), 'true']).status === 0;

  const first = await runScript(ports, { build, env: env('first') });
  expect(first.out).toContain('probe: created 201');
  expect(first.out).toContain(`run.sh: their data (patients, scans, reports, accounts) is kept in ${data} across restarts; to start afresh, quit the program and remove that folder: rm -rf ${data}`);
  // Started at once: the second run waits for the first one's stand-ins to have stopped.

  const second = await runScript(ports, { build, env: env('second') });
  expect(second.out).toContain('probe: patients ["Kept Patient"]');
  expect(second.out).toContain('probe: kept account signs in true');
  expect(stopped()).toBe(true);
}, 240_000);
