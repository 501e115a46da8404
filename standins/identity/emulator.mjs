// Starts and drives the identity provider's local emulator (firebase-tools, auth only).
import { spawn } from 'node:child_process';
import { access, mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const firebaseCli = path.join(repo, 'node_modules/firebase-tools/lib/bin/firebase.js');

export const DEFAULT_PROJECT = 'demo-velmora';
const READY_TIMEOUT_MS = 60_000;

/** A free loopback TCP port. */
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitReady(url, child, deadline) {
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`identity emulator exited with ${child.exitCode}`);
    try {
      const answer = await fetch(url, { signal: AbortSignal.timeout(1000) });
      if (answer.ok && (await answer.json())?.authEmulator?.ready) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  throw new Error('identity emulator did not become ready in time');
}

/** The emulator's arguments that keep its accounts in `dataDir` across restarts (none without one). */
async function keptDataArgs(dataDir) {
  if (!dataDir) return [];
  const folder = path.resolve(dataDir);
  await mkdir(folder, { recursive: true });
  // An export writes its metadata file last: without it there is nothing to import yet.
  const exported = await access(path.join(folder, 'firebase-export-metadata.json')).then(
    () => true,
    () => false,
  );
  return [...(exported ? ['--import', folder] : []), '--export-on-exit', folder];
}

/**
 * Starts the auth emulator on loopback ports of its own (free ones unless given),
 * with improved e-mail privacy on. Resolves once it answers. With `dataDir` its accounts
 * are read from there at start and written there when it stops.
 * @param {{ port?: number, projectId?: string, dataDir?: string, log?: (line: string) => void }} options
 */
export async function startAuthEmulator(options = {}) {
  const projectId = options.projectId ?? DEFAULT_PROJECT;
  if (!projectId.startsWith('demo-')) throw new Error('The emulator runs only with a "demo-" project');
  const port = options.port ?? (await freePort());
  const dir = await mkdtemp(path.join(os.tmpdir(), 'velmora-identity-'));
  const config = {
    emulators: {
      auth: { host: '127.0.0.1', port },
      hub: { host: '127.0.0.1', port: await freePort() },
      logging: { host: '127.0.0.1', port: await freePort() },
      ui: { enabled: false },
      singleProjectMode: true,
    },
  };
  await writeFile(path.join(dir, 'firebase.json'), JSON.stringify(config, null, 2));
  const child = spawn(
    process.execPath,
    [
      firebaseCli,
      'emulators:start',
      '--only',
      'auth',
      '--project',
      projectId,
      '--config',
      path.join(dir, 'firebase.json'),
      ...(await keptDataArgs(options.dataDir)),
    ],
    {
      cwd: dir,
      // No network: skip the CLI's message-of-the-day and update checks. Its own temporary
      // folder: the CLI finds "its" hub through a file there named after the project, which
      // every emulator of that project started at the same time would share (an export on
      // exit then writes another emulator's accounts).
      env: { ...process.env, CI: '1', NO_UPDATE_NOTIFIER: '1', XDG_CONFIG_HOME: dir, TMPDIR: dir },
      stdio: ['ignore', 'pipe', 'pipe'],
    },
  );
  const output = [];
  const keep = (chunk) => {
    const text = chunk.toString();
    output.push(text);
    options.log?.(text);
  };
  child.stdout.on('data', keep);
  child.stderr.on('data', keep);
  // Never outlive the process that started it, however that one ends.
  const killOnExit = () => child.kill('SIGKILL');
  process.once('exit', killOnExit);
  child.once('exit', () => process.removeListener('exit', killOnExit));

  const url = `http://127.0.0.1:${port}`;
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGINT');
      const timer = setTimeout(() => child.kill('SIGKILL'), 10_000);
      await exited;
      clearTimeout(timer);
    }
    await rm(dir, { recursive: true, force: true });
  };
  try {
    await waitReady(url, child, Date.now() + READY_TIMEOUT_MS);
    const emulator = new EmulatorAdmin(url, projectId);
    await emulator.setImprovedEmailPrivacy(true);
    return Object.assign(emulator, { port, stop, output: () => output.join('') });
  } catch (error) {
    await stop();
    throw new Error(`${error.message}\n${output.join('')}`);
  }
}

/** The emulator's own REST endpoints (no credentials: "Bearer owner" is the emulator's admin). */
export class EmulatorAdmin {
  constructor(url, projectId = DEFAULT_PROJECT) {
    this.url = url;
    this.projectId = projectId;
  }

  async call(method, route, body) {
    const answer = await fetch(`${this.url}${route}`, {
      method,
      headers: { 'Content-Type': 'application/json', Authorization: 'Bearer owner' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await answer.text();
    if (!answer.ok) throw new Error(`emulator ${method} ${route}: ${answer.status} ${text}`);
    return text ? JSON.parse(text) : null;
  }

  setImprovedEmailPrivacy(enabled) {
    return this.call('PATCH', `/emulator/v1/projects/${this.projectId}/config`, {
      emailPrivacyConfig: { enableImprovedEmailPrivacy: enabled },
    });
  }

  config() {
    return this.call('GET', `/emulator/v1/projects/${this.projectId}/config`);
  }

  resetAccounts() {
    return this.call('DELETE', `/emulator/v1/projects/${this.projectId}/accounts`);
  }

  /** Changes an account as an administrator would (e.g. { emailVerified: true, disableUser: true }). */
  updateAccount(localId, changes) {
    return this.call('POST', `/identitytoolkit.googleapis.com/v1/projects/${this.projectId}/accounts:update`, {
      localId,
      ...changes,
    });
  }

  oobCodes() {
    return this.call('GET', `/emulator/v1/projects/${this.projectId}/oobCodes`);
  }
}
