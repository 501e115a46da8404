#!/usr/bin/env node
// Runs the cloud stand-in as a program: node standins/cloud/main.mjs [--port N] [--project ID]
// [--seed FILE] [--clinics] [--demo] [--print-codes] [--admin] [--auth-port N] [--providers-port N] [--identity-url URL];
// --clinics adds the two seeded clinics with their records and the kiosk patients; --demo adds the demo clinics and makes their
// accounts on the identity emulator; --print-codes prints each one-time code as it is "e-mailed";
// --data FILE keeps the data in that file across restarts (a file from an earlier run is used
// in place of the seed; every change is written back). Prints one "listening" line when it
// accepts requests.
import { readFile } from 'node:fs/promises';
import { parseArgs } from 'node:util';
import { demoSeed, ensureDemoIdentityAccounts } from './demoSeed.mjs';
import { readStoreFile, storeFileWriter } from './storeFile.mjs';
import { DEFAULT_ORIGINS, startCloud } from './server.mjs';
import { clinicSeed } from './seeds/clinics.mjs';
import { withKioskPatients } from './seeds/kiosk.mjs';

const { values } = parseArgs({
  options: {
    port: { type: 'string', default: process.env.VELMORA_CLOUD_PORT ?? '48180' },
    project: { type: 'string', default: process.env.VELMORA_IDENTITY_PROJECT ?? 'demo-velmora' },
    seed: { type: 'string', default: process.env.VELMORA_CLOUD_SEED },
    admin: { type: 'boolean', default: false },
    clinics: { type: 'boolean', default: false },
    demo: { type: 'boolean', default: false },
    'print-codes': { type: 'boolean', default: false },
    origin: { type: 'string', multiple: true },
    'auth-port': { type: 'string', default: process.env.VELMORA_AUTH_PORT ?? '48181' },
    'providers-port': { type: 'string', default: process.env.VELMORA_PROVIDERS_PORT ?? '48182' },
    'identity-url': { type: 'string', default: process.env.VELMORA_IDENTITY_URL ?? 'http://127.0.0.1:48199' },
    data: { type: 'string' },
  },
});

const fileSeed = values.seed ? JSON.parse(await readFile(values.seed, 'utf8')) : {};
const clinicsSeed = values.clinics ? mergeSeeds(withKioskPatients(clinicSeed()), fileSeed) : fileSeed;
const seed = values.demo ? mergeSeeds(clinicsSeed, demoSeed()) : clinicsSeed;
if (values.demo) await ensureDemoIdentityAccounts(values['identity-url'], values.project);
const snapshot = values.data ? await readStoreFile(values.data) : null;
let writer = null;
const cloud = await startCloud({
  ...(snapshot ? { snapshot } : {}),
  ...(values.data
    ? { onChange: () => void writer?.changed().catch((error) => console.error(`[cloud stand-in] could not write ${values.data}:`, error)) }
    : {}),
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
/** The file's records after the clinics' (a file record with the same id replaces the seeded one). */
function mergeSeeds(base, extra) {
  const merged = { ...base };
  for (const [name, records] of Object.entries(extra)) merged[name] = [...(merged[name] ?? []), ...records];
  return merged;
}

if (values.data) {
  writer = storeFileWriter(cloud.store, values.data);
  await writer.flush();
  console.log(`cloud stand-in keeps its data in ${values.data}${snapshot ? ' (read from an earlier run)' : ''}`);
}
console.log(`cloud stand-in listening on ${cloud.url} (sign-in origin ${cloud.authOrigin}, providers ${cloud.providersUrl})`);

const stop = async () => {
  await cloud.close();
  await writer?.flush();
  process.exit(0);
};
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
