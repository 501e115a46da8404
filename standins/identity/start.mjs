#!/usr/bin/env node
// Runs the identity emulator for `make run`: node standins/identity/start.mjs [--port N].
// Prints one "listening" line when it is ready; stops on SIGINT/SIGTERM.
import { parseArgs } from 'node:util';
import { DEFAULT_PROJECT, startAuthEmulator } from './emulator.mjs';

const { values } = parseArgs({
  options: {
    port: { type: 'string', default: process.env.VELMORA_IDENTITY_PORT ?? '48199' },
    project: { type: 'string', default: process.env.VELMORA_IDENTITY_PROJECT ?? DEFAULT_PROJECT },
  },
});

const emulator = await startAuthEmulator({ port: Number(values.port), projectId: values.project });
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
