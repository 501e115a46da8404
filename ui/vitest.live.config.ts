// Tests against the real identity emulator and the cloud stand-in (*.live.test.ts);
// each file starts the services it needs on free loopback ports.
import { defineConfig } from 'vitest/config';
import { fileURLToPath } from 'node:url';

export default defineConfig({
  root: fileURLToPath(new URL('..', import.meta.url)),
  envDir: fileURLToPath(new URL('.', import.meta.url)),
  test: {
    include: ['ui/**/*.live.test.{ts,tsx}'],
    exclude: ['**/node_modules/**'],
    environment: 'jsdom',
    setupFiles: ['ui/test/setup.ts'],
    testTimeout: 30_000,
    hookTimeout: 90_000,
    fileParallelism: false,
  },
});
