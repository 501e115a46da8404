import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { SigningKey, manifest, startUpdateServer } from './server';

describe('update server stand-in', () => {
  const key = new SigningKey();
  afterAll(() => key.remove());

  it('serves what the test decides and signs artefacts minisign itself accepts', async () => {
    const server = await startUpdateServer();
    try {
      const bytes = Buffer.from('new program');
      const signature = key.sign(bytes);
      server.answer('/m', { status: 200, body: manifest({ version: '0.12.0', url: `${server.base}/a`, signature }) });
      server.answer('/none', { status: 204 });
      const m = await (await fetch(`${server.base}/m`)).json();
      expect(m.version).toBe('0.12.0');
      expect(Buffer.from(m.signature, 'base64').toString()).toBe(signature);
      expect((await fetch(`${server.base}/none`)).status).toBe(204);
      expect((await fetch(`${server.base}/other`)).status).toBe(404);
      expect(server.requests).toEqual(['/m', '/none', '/other']);

      const file = join(key.dir, 'check');
      writeFileSync(file, bytes);
      writeFileSync(`${file}.minisig`, signature);
      execFileSync('minisign', ['-V', '-q', '-p', key.publicFile, '-m', file]);
      expect(Buffer.from(key.pubkeySetting(), 'base64').toString()).toMatch(/^untrusted comment: /);
    } finally {
      await server.close();
    }
  });
});
