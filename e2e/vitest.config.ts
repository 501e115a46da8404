import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('..', import.meta.url));

// End-to-end suites run in Node: they start the real program (or Chromium) and drive it.
export default defineConfig({
  root,
  plugins: [react()],
  test: {
    include: ['e2e/**/*.test.ts'],
    environment: 'node',
    testTimeout: 120_000,
    hookTimeout: 120_000,
    pool: 'forks',
    maxWorkers: 3,
    reporters: ['default', './e2e/lib/failureDigest.ts'],
  },
});
