// The update server stand-in: answers release manifests and serves artefacts over
// loopback HTTP. Tests decide what each path answers; artefacts are signed with
// Debian's `minisign` using keys made for the test.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export interface Answer {
  status: number;
  body?: string | Buffer;
  contentType?: string;
}

export interface UpdateServer {
  /** "http://127.0.0.1:PORT" */
  base: string;
  /** Paths asked for, in order. */
  requests: string[];
  answer(path: string, answer: Answer): void;
  close(): Promise<void>;
}

export async function startUpdateServer(): Promise<UpdateServer> {
  const answers = new Map<string, Answer>();
  const requests: string[] = [];
  const server: Server = createServer((req, res) => {
    const path = req.url ?? '/';
    requests.push(path);
    const a = answers.get(path) ?? { status: 404, body: 'not found' };
    res.writeHead(a.status, { 'content-type': a.contentType ?? 'application/json', connection: 'close' });
    res.end(a.status === 204 ? undefined : a.body);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  if (!address || typeof address === 'string') throw new Error('update server has no port');
  return {
    base: `http://127.0.0.1:${address.port}`,
    requests,
    answer: (path, answer) => answers.set(path, answer),
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

/** A passwordless minisign key pair in a fresh folder. */
export class SigningKey {
  readonly dir = mkdtempSync(join(tmpdir(), 'velmora-keys-'));
  readonly publicFile = join(this.dir, 'key.pub');
  readonly secretFile = join(this.dir, 'key.sec');

  constructor() {
    execFileSync('minisign', ['-G', '-W', '-f', '-p', this.publicFile, '-s', this.secretFile], { stdio: 'ignore' });
  }

  /** The updater's `pubkey` setting: the Base64 of the whole public-key file. */
  pubkeySetting(): string {
    return readFileSync(this.publicFile).toString('base64');
  }

  /** The .minisig text of `bytes`; legacy signs the whole file ("Ed") instead of its digest. */
  sign(bytes: Buffer, options: { legacy?: boolean; trusted?: string } = {}): string {
    const file = join(this.dir, 'artefact');
    writeFileSync(file, bytes);
    const args = ['-S', '-s', this.secretFile, '-t', options.trusted ?? 'velmora release', '-m', file];
    if (options.legacy) args.splice(1, 0, '-l');
    execFileSync('minisign', args, { stdio: 'ignore' });
    return readFileSync(`${file}.minisig`, 'utf8');
  }

  remove(): void {
    rmSync(this.dir, { recursive: true, force: true });
  }
}

/** A manifest entry as the update server sends it. */
export function manifest(entry: { version: string; url: string; signature: string; notes?: string; required?: unknown }) {
  return JSON.stringify({
    version: entry.version,
    url: entry.url,
    signature: Buffer.from(entry.signature).toString('base64'),
    notes: entry.notes ?? `Velmora ${entry.version}`,
    pub_date: '2026-12-01T00:00:00Z',
    ...(entry.required === undefined ? {} : { required: entry.required }),
  });
}

/** The next release: the given program with its version text moved on (same length, so the file stays valid). */
export function nextRelease(bytes: Buffer, from = '0.11.0', to = '0.12.0'): Buffer {
  if (from.length !== to.length) throw new Error('versions of one length only');
  const next = Buffer.from(bytes);
  const old = Buffer.from(`${from}\0`);
  const replacement = Buffer.from(`${to}\0`);
  for (let at = next.indexOf(old); at !== -1; at = next.indexOf(old, at + old.length)) replacement.copy(next, at);
  return next;
}
