import { defineConfig, loadEnv } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { contentPolicy } from './contentPolicy';

const root = fileURLToPath(new URL('.', import.meta.url));

export default defineConfig(({ mode }) => ({
  root,
  base: '/',
  plugins: [react(), contentPolicy(loadEnv(mode, root, 'VITE_'))],
  envDir: root,
  build: {
    outDir: fileURLToPath(new URL('../out', import.meta.url)),
    emptyOutDir: true,
    target: 'es2022',
  },
  server: { port: 3000, strictPort: true, host: '127.0.0.1' },
}));
