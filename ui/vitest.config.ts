import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('..', import.meta.url));

export default defineConfig({
  root,
  // Build-time settings (VITE_*) live in ui/.env, beside the interface.
  envDir: fileURLToPath(new URL('.', import.meta.url)),
  plugins: [react()],
  test: {
    include: ['ui/**/*.test.{ts,tsx}', 'standins/**/*.test.ts', 'scripts/**/*.test.ts'],
    exclude: ['**/node_modules/**', 'ui/**/*.live.test.{ts,tsx}'],
    environment: 'jsdom',
    setupFiles: ['ui/test/setup.ts'],
    restoreMocks: true,
    // A page suite's first import of a lazy room can take seconds on a busy machine.
    testTimeout: 15_000,
  },
});
