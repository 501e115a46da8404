#!/usr/bin/env node
// Runs the cloud stand-in as a program: node standins/cloud/main.mjs [--port N] [--project ID]
// [--seed FILE] [--demo] [--print-codes] [--admin] [--auth-port N] [--providers-port N] [--identity-url URL].
// Prints one "listening" line when it accepts requests. --demo adds the demo clinics and makes their
// accounts on the identity emulator; --print-codes prints each one-time code as it is "e-mailed".
import { readFile } from 'node:fs/promises';
import { parseArgs } from 'node:util';
import { demoSeed, ensureDemoIdentityAccounts } from './demoSeed.mjs';
import { DEFAULT_ORIGINS, startCloud } from './server.mjs';

const { values } = parseArgs({
  options: {
    port: { type: 'string', default: process.env.VELMORA_CLOUD_PORT ?? '48180' },
    project: { type: 'string', default: process.env.VELMORA_IDENTITY_PROJECT ?? 'demo-velmora' },
    seed: { type: 'string', default: process.env.VELMORA_CLOUD_SEED },
    admin: { type: 'boolean', default: false },
    demo: { type: 'boolean', default: false },
    'print-codes': { type: 'boolean', default: false },
    origin: { type: 'string', multiple: true },
    'auth-port': { type: 'string', default: process.env.VELMORA_AUTH_PORT ?? '48181' },
    'providers-port': { type: 'string', default: process.env.VELMORA_PROVIDERS_PORT ?? '48182' },
    'identity-url': { type: 'string', default: process.env.VELMORA_IDENTITY_URL ?? 'http://127.0.0.1:48199' },
  },
});

const seed = values.seed ? JSON.parse(await readFile(values.seed, 'utf8')) : {};
if (values.demo) {
  for (const [name, records] of Object.entries(demoSeed())) seed[name] = [...(seed[name] ?? []), ...records];
  await ensureDemoIdentityAccounts(values['identity-url'], values.project);
}
const cloud = await startCloud({
  ...(values['print-codes']
    ? { onCodeSent: ({ purpose, email, code }) => console.log(`code: ${code} (${purpose}) sent to ${email}`) }
    : {}),
  port: Number(values.port),
  projectId: values.project,
  seed,
  admin: values.admin,
  ...(values.origin ? { origins: [...DEFAULT_ORIGINS, ...values.origin] } : {}),
  signIn: {
    identityUrl: values['identity-url'],
    authPort: Number(values['auth-port']),
    providersPort: Number(values['providers-port']),
  },
});
console.log(`cloud stand-in listening on ${cloud.url} (sign-in origin ${cloud.authOrigin}, providers ${cloud.providersUrl})`);

const stop = async () => {
  await cloud.close();
  process.exit(0);
};
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
