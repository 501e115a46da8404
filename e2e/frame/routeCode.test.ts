// The interface's code in the real window loads with the page that needs it: the sign-in page
// runs on the scripts and style sheets the first document names and nothing else; the signed-in
// frame and each signed-in page bring their own when first shown (the loader names each chunk's
// scripts and style sheets in the document as it fetches them).
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { DEMO_ACCOUNTS, DEMO_CLINIC, demoSeed } from '../../standins/cloud/demoSeed.mjs';
import { pageTools } from '../acquisition/pageTools';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { storeSignedInSession } from '../lib/signedIn';
import { startStandins, type Standins } from '../lib/standins';
import { launchVelmora, removeDirs, until, waitForPage, type Velmora } from '../lib/velmora';

// The built interface the program was made from (the test build embeds out/).
const out = fileURLToPath(new URL('../../out/', import.meta.url));
const firstDocumentFiles = () =>
  [...readFileSync(join(out, 'index.html'), 'utf8').matchAll(/<(?:script|link)\b[^>]*(?:src|href)="(\/assets\/[^"]+)"/g)].map((m) => m[1]).sort();
const builtFiles = () => readdirSync(join(out, 'assets')).map((f) => `/assets/${f}`);

let display: PrivateDisplay;
let standins: Standins;
let app: Velmora;
const { path, shows, go } = pageTools(() => app);
const namedFiles = () =>
  app.session.execute<string[]>(
    `return [...new Set([...document.querySelectorAll('script[src], link[href]')].map((e) => new URL(e.src || e.href).pathname).filter((p) => p.startsWith('/assets/')))].sort();`,
  );

beforeAll(async () => {
  [display, standins] = await Promise.all([startDisplay(), startStandins({ seed: demoSeed() })]);
  app = await launchVelmora({ display: display.display, settings: standins.settings, env: { LANG: 'en_US.UTF-8', TZ: 'UTC' } });
  await waitForPage(app);
}, 120_000);

afterAll(async () => {
  await app?.quit();
  if (app) removeDirs(app.dirs);
  await standins?.stop();
  await display?.stop();
});

test('the sign-in page runs on the first document\'s files only; "/dashboard", then "/monitor", load code of their own', async () => {
  expect(await until(path, (p) => p === '/auth/login', 30_000)).toBe('/auth/login');
  expect(await shows('Welcome back', 20_000)).toContain('Welcome back');
  const first = firstDocumentFiles();
  expect(first.some((f) => f.endsWith('.js'))).toBe(true);
  expect(await namedFiles()).toEqual(first);
  // Most of the interface is elsewhere.
  expect(builtFiles().filter((f) => f.endsWith('.js')).length).toBeGreaterThan(first.length + 3);

  const { demo } = DEMO_ACCOUNTS;
  await storeSignedInSession(app, standins, {
    email: demo.email,
    password: demo.password,
    user: { id: demo.id, email: demo.email, full_name: demo.fullName, system_role: 'user' },
    organization: { id: DEMO_CLINIC.id, name: DEMO_CLINIC.name, role: 'owner' },
  });
  await app.session.navigate('app://localhost/dashboard');
  await waitForPage(app);
  expect(await until(path, (p) => p === '/dashboard', 90_000)).toBe('/dashboard');
  await app.session.find('nav[aria-label="Main"]', 30_000);
  const dashboard = await namedFiles();
  expect(dashboard.length).toBeGreaterThan(first.length);

  await go('/monitor');
  const monitorShown = () => app.session.execute<boolean>('return document.querySelector("[data-testid=monitor-page]") !== null;');
  expect(await until(monitorShown, (shown) => shown, 30_000)).toBe(true);
  const monitor = await namedFiles();
  expect(monitor.length).toBeGreaterThan(dashboard.length);
  expect(monitor.every((f) => builtFiles().includes(f))).toBe(true);
}, 240_000);
