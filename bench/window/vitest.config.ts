import { defineConfig } from 'vitest/config';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../..', import.meta.url));

// The window benchmarks run like end-to-end suites, one file after another (each drives a window
// of its own, and two at once would time each other), but are never part of the tests.
export default defineConfig({
  root,
  test: {
    include: ['bench/window/*.run.ts'],
    environment: 'node',
    testTimeout: 900_000,
    hookTimeout: 300_000,
    pool: 'forks',
    fileParallelism: false,
  },
});
