// Builds the sweep harness with Vite (a production bundle, as the program ships it) and serves
// it on a free loopback port with Vite's preview server.
import { build, preview } from 'vite';
import react from '@vitejs/plugin-react';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const harnessDir = join(dirname(fileURLToPath(import.meta.url)), 'harness');

export interface SweepHarness {
  url: string;
  close(): Promise<void>;
}

export async function startSweepHarness(): Promise<SweepHarness> {
  const outDir = mkdtempSync(join(tmpdir(), 'velmora-sweep-harness-'));
  const common = { root: harnessDir, configFile: false as const, logLevel: 'error' as const, base: '/' };
  await build({
    ...common,
    plugins: [react()],
    build: { outDir, emptyOutDir: true, target: 'es2022', minify: false, reportCompressedSize: false },
  });
  const server = await preview({ ...common, build: { outDir }, preview: { host: '127.0.0.1', port: 0, open: false } });
  const address = server.httpServer.address();
  if (!address || typeof address === 'string') throw new Error('harness server has no port');
  return {
    url: `http://127.0.0.1:${address.port}/`,
    close: async () => {
      await server.close();
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}
