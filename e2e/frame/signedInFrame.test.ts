// The signed-in frame in the real window without BlueZ on the bus: the demo account's built-in
// sensor without a native Bluetooth call, "Kiosk Mode" without a device, a deep link from a
// second launch, and a restart after the current clinic's membership was removed.
import { spawnSync } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { DEMO_ACCOUNTS, DEMO_CLINIC, demoSeed, NORTH_CLINIC } from '../../standins/cloud/demoSeed.mjs';
import { pageTools } from '../acquisition/pageTools';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { pageCalls, recordPageCalls } from '../lib/pageCalls';
import { storeSignedInSession } from '../lib/signedIn';
import { startStandins, type Standins } from '../lib/standins';
import { launchVelmora, removeDirs, until, velmoraBinary, waitForPage, type Velmora } from '../lib/velmora';
import { signOutThroughMenu, splashGone, storedSession, toastsGone } from './page';

const ENV = { LANG: 'en_US.UTF-8', TZ: 'UTC', DBUS_SYSTEM_BUS_ADDRESS: 'unix:path=/nonexistent/velmora-no-bluez' };
const DEMO_SENSOR = 'JQX600-Velmora';
const NO_DEVICE = 'Please connect a device on the Monitor page before entering Kiosk Mode.';
// A member of both clinics who loses the first.
const TWO_CLINICS = { id: 77, email: 'two@velmora.test', full_name: 'Tess Two', system_role: 'user', active: true, password_reset_required: false };
// A member of both clinics who stays in both; a patient scanned today in the first.
const BOTH_CLINICS = { id: 78, email: 'both@velmora.test', full_name: 'Bea Both', system_role: 'user', active: true, password_reset_required: false };
const NORTH_PATIENT = { id: 901, organizationId: NORTH_CLINIC.id, first_name: 'Nora', last_name: 'Northwood', dob: '1980-04-02T00:00:00.000Z', gender: 'F' };

let display: PrivateDisplay;
let standins: Standins;
let app: Velmora;
const { text, path, shows, press, go } = pageTools(() => app);
const headerText = () => app.session.execute<string>(`return document.querySelector('[data-testid="desktop-header"]')?.innerText ?? ''`);
const bluetoothCalls = async () => ((await pageCalls(app)) ?? []).filter((c) => c === 'init_bluetooth' || c.startsWith('plugin:gattway|'));

async function openSignedIn(as: Parameters<typeof storeSignedInSession>[2]): Promise<void> {
  await storeSignedInSession(app, standins, as);
  await app.session.navigate('app://localhost/dashboard');
  await waitForPage(app);
  await splashGone(app);
  await app.session.find('nav[aria-label="Main"]', 20_000);
}

describe('the signed-in frame without BlueZ', () => {
  beforeAll(async () => {
    [display, standins] = await Promise.all([startDisplay(), startStandins({ seed: demoSeed() })]);
    const now = new Date().toISOString();
    standins.cloud.store.seed({
      users: [TWO_CLINICS, BOTH_CLINICS],
      memberships: [
        { userId: TWO_CLINICS.id, organizationId: NORTH_CLINIC.id, role: 'member' },
        { userId: TWO_CLINICS.id, organizationId: DEMO_CLINIC.id, role: 'member' },
        { userId: BOTH_CLINICS.id, organizationId: NORTH_CLINIC.id, role: 'member' },
        { userId: BOTH_CLINICS.id, organizationId: DEMO_CLINIC.id, role: 'member' },
      ],
      patients: [NORTH_PATIENT],
      sessions: [
        { id: 9901, organizationId: NORTH_CLINIC.id, patientId: NORTH_PATIENT.id, user_id: BOTH_CLINICS.id, created_at: now, start_time: now, mode: 'now', duration: 90, device_name: 'VYQ Now 07', device_model: 'Now', aiInsights: { vyqScore: 81 } },
      ],
    });
    app = await launchVelmora({ display: display.display, settings: standins.settings, env: ENV });
    await waitForPage(app);
    await until(path, (p) => p.startsWith('/auth/login'), 20_000);
  }, 120_000);
  afterAll(async () => {
    if (app) {
      await app.quit();
      removeDirs(app.dirs);
    }
    await standins?.stop();
    await display?.stop();
  });

  test('the demo account: "Kiosk Mode" without a device warns; the demo sensor connects with "87%" and no native Bluetooth call', async () => {
    const { demo } = DEMO_ACCOUNTS;
    await openSignedIn({
      email: demo.email,
      user: { id: demo.id, email: demo.email, full_name: demo.fullName, system_role: 'user' },
      organization: { id: DEMO_CLINIC.id, name: DEMO_CLINIC.name, role: 'owner' },
    });
    await recordPageCalls(app);

    expect(await until(() => press('Kiosk Mode'), (ok) => ok, 10_000)).toBe(true);
    expect(await shows(NO_DEVICE, 10_000)).toContain(NO_DEVICE);
    expect(await path()).toBe('/dashboard');

    await go('/devices');
    expect(await shows(DEMO_SENSOR, 30_000)).toContain('1 device found');
    expect(await until(() => press('Connect', DEMO_SENSOR), (ok) => ok, 10_000)).toBe(true);
    const header = await until(headerText, (t) => t.includes('87%'), 20_000);
    expect(header).toContain(DEMO_SENSOR);
    expect(header).toContain('Connected');
    expect(await bluetoothCalls()).toEqual([]);
  }, 90_000);

  test('"velmora://billing" from a second launch opens "/billing"', async () => {
    const second = spawnSync(velmoraBinary(), ['velmora://billing'], { env: app.env, timeout: 20_000 });
    expect(second.status).toBe(0);
    expect(await until(path, (p) => p === '/billing', 15_000)).toBe('/billing');
    // Still the same document: no Bluetooth call until the sign-out.
    expect(await pageCalls(app)).not.toBeNull();
    expect(await bluetoothCalls()).toEqual([]);
    await toastsGone(app.session);
    await signOutThroughMenu(app.session);
    expect(await until(path, (p) => p.startsWith('/auth/login'), 15_000)).toMatch(/^\/auth\/login/);
  }, 60_000);

  test('the current clinic\'s membership removed, then a restart: the switch toast names both clinics, "/dashboard"', async () => {
    await openSignedIn({
      email: TWO_CLINICS.email,
      user: { id: TWO_CLINICS.id, email: TWO_CLINICS.email, full_name: TWO_CLINICS.full_name, system_role: 'user' },
      organization: { id: NORTH_CLINIC.id, name: NORTH_CLINIC.name, role: 'member' },
    });
    // The frame has checked the memberships and kept the clinic.
    expect((await storedSession(app, (s) => s.organizationId === NORTH_CLINIC.id)).organizationId).toBe(NORTH_CLINIC.id);
    standins.cloud.store.collection('memberships').removeWhere((m) => m.userId === TWO_CLINICS.id && m.organizationId === NORTH_CLINIC.id);

    const dirs = app.dirs;
    await app.quit();
    app = await launchVelmora({ display: display.display, settings: standins.settings, env: ENV, dirs });
    await waitForPage(app);
    const toast = `You no longer have access to ${NORTH_CLINIC.name}. Switched to ${DEMO_CLINIC.name}.`;
    expect(await until(text, (t) => t.includes(toast), 30_000)).toContain(toast);
    expect(await path()).toBe('/dashboard');
    expect((await storedSession(app, (s) => s.organizationId === DEMO_CLINIC.id)).organizationId).toBe(DEMO_CLINIC.id);
  }, 120_000);

  /** The user and clinic ids of the stored session ("persist:auth"), as the boot script reads them. */
  const storedIds = () =>
    app.session.execute<{ user: unknown; organization: unknown }>(
      `const read = (v) => { try { return typeof v === 'string' ? JSON.parse(v) : v ?? null; } catch { return null; } };
       const stored = read(localStorage.getItem('persist:auth')) || {};
       return { user: read(stored.user)?.id ?? null, organization: read(stored.organization)?.id ?? null };`,
    );
  const both = { email: BOTH_CLINICS.email, user: { id: BOTH_CLINICS.id, email: BOTH_CLINICS.email, full_name: BOTH_CLINICS.full_name, system_role: 'user' } };

  test('a profile answer delayed past the sign-out from "/about" writes nobody back into storage', async () => {
    await openSignedIn({ ...both, organization: { id: NORTH_CLINIC.id, name: NORTH_CLINIC.name, role: 'member' } });
    expect((await storedIds()).user).toBe(BOTH_CLINICS.id);
    await toastsGone(app.session);
    const reads = () => standins.cloud.log.filter((e) => e.method === 'GET' && e.path === '/api/user/profile').length;
    const before = reads();
    standins.cloud.faults.add({ method: 'GET', path: '/api/user/profile', delayMs: 2000, times: 1 });
    await app.session.click({ using: 'xpath', value: `//nav[@aria-label='Main']//a[normalize-space(.)='About Velmora']` });
    expect(await until(async () => reads(), (n) => n > before, 5000)).toBeGreaterThan(before);
    await signOutThroughMenu(app.session);
    expect(await until(path, (p) => p.startsWith('/auth/login'), 15_000)).toMatch(/^\/auth\/login/);
    expect((await until(storedIds, (ids) => ids.user === null, 5000)).user).toBeNull();
    // Past the delayed answer: still nobody.
    await new Promise((r) => setTimeout(r, 3500));
    expect((await storedIds()).user).toBeNull();
    expect(await path()).toMatch(/^\/auth\/login/);
  }, 90_000);

  test('switched to a clinic whose dashboard fails: its error, and nothing of the first clinic', async () => {
    await openSignedIn({ ...both, organization: { id: NORTH_CLINIC.id, name: NORTH_CLINIC.name, role: 'member' } });
    expect(await shows('Nora Northwood', 30_000)).toContain('Nora Northwood');
    standins.cloud.faults.add({ method: 'GET', path: '/v2/dashboard/overview', status: 500, body: { message: 'The Demo Clinic overview is down' }, times: 1 });
    const picked = await until(
      () =>
        app.session.execute<boolean>(
          `if (!document.querySelector('.p-dropdown-panel')) document.querySelector('.app-sidebar .p-dropdown')?.click();
           const option = [...document.querySelectorAll('li[role="option"]')].find((li) => li.textContent.includes(arguments[0]));
           option?.click();
           return Boolean(option);`,
          [DEMO_CLINIC.name],
        ),
      (ok) => ok,
      15_000,
    );
    expect(picked).toBe(true);
    expect(await shows('The Demo Clinic overview is down', 20_000)).toContain('The Demo Clinic overview is down');
    expect((await storedSession(app, (s) => s.organizationId === DEMO_CLINIC.id)).organizationId).toBe(DEMO_CLINIC.id);
    expect(await text()).not.toContain('Nora Northwood');
    expect(await path()).toBe('/dashboard');
  }, 90_000);
});

