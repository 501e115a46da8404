#!/usr/bin/env node
// Runs the identity emulator for `make run`: node standins/identity/start.mjs [--port N] [--data DIR].
// With --data its accounts are kept in DIR across restarts. Prints one "listening" line when it
// is ready; stops on SIGINT/SIGTERM (writing the accounts to DIR first).
import { parseArgs } from 'node:util';
import { DEFAULT_PROJECT, startAuthEmulator } from './emulator.mjs';

const { values } = parseArgs({
  options: {
    port: { type: 'string', default: process.env.VELMORA_IDENTITY_PORT ?? '48199' },
    project: { type: 'string', default: process.env.VELMORA_IDENTITY_PROJECT ?? DEFAULT_PROJECT },
    data: { type: 'string' },
  },
});

const emulator = await startAuthEmulator({ port: Number(values.port), projectId: values.project, dataDir: values.data });
if (values.data) console.log(`identity emulator keeps its accounts in ${values.data}`);
console.log(`identity emulator listening on ${emulator.url} (project ${values.project})`);

let stopping = false;
const stop = async () => {
  if (stopping) return;
  stopping = true;
  await emulator.stop();
  process.exit(0);
};
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
