import { defineConfig } from 'vitest/config';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../..', import.meta.url));

// The window benchmark runs like an end-to-end suite but is never part of the tests.
export default defineConfig({
  root,
  test: {
    include: ['bench/shell/*.run.ts'],
    environment: 'node',
    testTimeout: 900_000,
    hookTimeout: 120_000,
    pool: 'forks',
  },
});
