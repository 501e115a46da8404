// Debian's Chromium driven by playwright-core, for page tests. Never downloads a browser.
import { chromium, type Browser } from 'playwright-core';
import { build, preview, type Alias } from 'vite';
import react from '@vitejs/plugin-react';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

/** The interface's build settings (ui/.env): a harness page is built with them as the program is. */
const UI_ENV_DIR = fileURLToPath(new URL('../../ui/', import.meta.url));

export function chromiumPath(): string {
  const fromEnv = process.env.CHROMIUM_PATH;
  if (fromEnv) return fromEnv;
  for (const p of ['/usr/bin/chromium', '/usr/bin/chromium-browser']) if (existsSync(p)) return p;
  throw new Error('Chromium not found: install Debian package chromium or set CHROMIUM_PATH');
}

export interface Harness {
  url: string;
  close(): Promise<void>;
}

export async function launchChromium(extraArgs: string[] = []): Promise<Browser> {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      ...extraArgs,
    ],
  });
}

/**
 * Builds a test harness folder (an index.html that imports the modules under test) with
 * Vite, as the program ships its pages, and serves it on a free loopback port.
 */
export async function startHarness(harnessDir: string | URL, options: { alias?: Alias[] } = {}): Promise<Harness> {
  const root = typeof harnessDir === 'string' ? harnessDir : fileURLToPath(harnessDir);
  const outDir = mkdtempSync(join(tmpdir(), 'velmora-harness-'));
  const common = { root, envDir: UI_ENV_DIR, configFile: false as const, logLevel: 'error' as const, base: '/' };
  await build({
    ...common,
    plugins: [react()],
    resolve: { alias: options.alias ?? [] },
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

/** The built interface (out/) as a web deployment serves it (unknown paths get index.html), on a free loopback port. */
export async function serveWebBuild(): Promise<Harness> {
  const outDir = fileURLToPath(new URL('../../out', import.meta.url));
  const server = await preview({ configFile: false, logLevel: 'error', build: { outDir }, preview: { host: '127.0.0.1', port: 0, open: false } });
  const address = server.httpServer.address();
  if (!address || typeof address === 'string') throw new Error('web build server has no port');
  return { url: `http://127.0.0.1:${address.port}`, close: () => server.close() };
}
