// The clinic's registered sensors in the real window: an owner signed in through the
// identity emulator sees the frame and "/devices", connects the BlueZ stand-in's sensor
// under a lease, loses it to another station's take-over, and signs out with it leased.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { DEMO_ACCOUNTS, demoSeed, ensureDemoIdentityAccounts, MOCK_SENSOR_NAME, NORTH_CLINIC } from '../../standins/cloud/demoSeed.mjs';
import { makeEmulatorIdToken } from '../../standins/cloud/emulatorToken.mjs';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { startStandins, type Standins } from '../lib/standins';
import { launchVelmora, removeDirs, until, waitForPage, type Velmora } from '../lib/velmora';
import { path, signOutThroughMenu, splashGone, toastsGone } from '../frame/page';
import { pageCalls, recordPageCalls } from '../lib/pageCalls';
import { SENSOR, startMockBluez, type MockBluez } from './mockBluez';

const ECG_SERVICE = '0000ec00-0000-1000-8000-00805f9b34fb';
const HEART_RATE = '0000180d-0000-1000-8000-00805f9b34fb';
const BAND = 'C0:11:22:33:44:66';
const MOCK_ID = 5;
const LEASE = `/v2/devices/clinic/${MOCK_ID}/lease`;
const ADMIN = { id: 14, email: 'admin@north.velmora.test', fullName: 'Ada Admin' };
// The build's identity project key (ui/.env); the emulator takes any key.
const API_KEY = 'demo-velmora-local-emulator-web-api-key';
const TAKEN_OVER = 'Another station is now using this device. It was disconnected here.';
const UNRESERVED = 'Could not reserve the device. Connecting without a reservation.';
const CONNECT_CALL = 'plugin:gattway|connect';
// The sign-out's wait for a disconnect, and the warning a failed one leaves.
const SIGN_OUT_DISCONNECT_BOUND_MS = 3000;
const DISCONNECT_WARNING = 'Could not disconnect the device on sign out:';

let display: PrivateDisplay;
let standins: Standins;
let bluez: MockBluez;
let app: Velmora;

describe('clinic devices in the real window', () => {
  beforeAll(async () => {
    [display, standins, bluez] = await Promise.all([
      startDisplay(),
      startStandins({ seed: demoSeed() }),
      startMockBluez({
        sensors: [
          { address: SENSOR, name: MOCK_SENSOR_NAME, acquire: true, uuids: [ECG_SERVICE, HEART_RATE] },
          { address: BAND, name: 'JQX600-Band', acquire: true, uuids: [ECG_SERVICE] },
        ],
      }),
    ]);
    await ensureDemoIdentityAccounts(standins.identity!.url, 'demo-velmora');
    // A second clinic admin, the other station's user.
    standins.cloud.store.collection('users').insert({ id: ADMIN.id, email: ADMIN.email, full_name: ADMIN.fullName, active: true });
    standins.cloud.store.collection('memberships').insert({ userId: ADMIN.id, organizationId: NORTH_CLINIC.id, role: 'admin' });
    app = await launchVelmora({
      display: display.display,
      settings: standins.settings,
      env: { LANG: 'en_US.UTF-8', TZ: 'UTC', DBUS_SYSTEM_BUS_ADDRESS: bluez.address },
    });
    await waitForPage(app);
  }, 120_000);
  afterAll(async () => {
    if (app) {
      await app.quit();
      removeDirs(app.dirs);
    }
    await bluez?.stop();
    await standins?.stop();
    await display?.stop();
  });

  /** The other station: plain HTTP with an emulator-style token of the admin. */
  async function otherStation(method: string, route: string, body?: unknown): Promise<{ status: number; body: Record<string, unknown> | null }> {
    const now = Math.floor(Date.now() / 1000);
    const token = makeEmulatorIdToken({
      iss: 'https://securetoken.google.com/demo-velmora',
      aud: 'demo-velmora',
      sub: 'uid-admin',
      user_id: 'uid-admin',
      email: ADMIN.email,
      email_verified: true,
      iat: now,
      exp: now + 3600,
    });
    const answer = await fetch(standins.cloud.url + route, {
      method,
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await answer.text();
    return { status: answer.status, body: text ? JSON.parse(text) : null };
  }

  const bodyText = () => app.session.execute<string>('return document.body.innerText');
  const seen = (text: string, timeoutMs = 15_000) => until(bodyText, (t) => t.includes(text), timeoutMs);
  const cardText = (identifier: string) =>
    app.session.execute<string | null>(
      `return document.querySelector('[data-testid="clinic-device-card"][data-identifier="' + arguments[0] + '"]')?.innerText ?? null`,
      [identifier],
    );
  const cardUntil = (identifier: string, ok: (t: string | null) => boolean, timeoutMs = 15_000) => until(() => cardText(identifier), ok, timeoutMs);
  const headerText = () => app.session.execute<string>(`return document.querySelector('[data-testid="desktop-header"]')?.innerText ?? ''`);
  const disconnects = async () => Number(await bluez.control('DisconnectCalls', SENSOR));
  const leaseCalls = (method: string, suffix = '') =>
    standins.cloud.log.filter((e) => e.method === method && e.path === LEASE + suffix);
  const heldLease = () => standins.cloud.store.collection<{ token: string; userId: number; expiresAt: number }>('deviceLeases').get(MOCK_ID);

  /**
   * Signs the window in the way a restart after a sign-in finds it: the emulator's answer to a
   * password sign-in stored as the identity SDK keeps it, and the session slice the sign-in
   * action leaves (user and clinic), then a reload. The frame then syncs and checks the
   * memberships against the stand-in itself.
   */
  async function signInThroughEmulator(account: { id: number; email: string; password: string; fullName: string }): Promise<void> {
    const answer = await fetch(
      `${standins.identity!.url}/identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=${API_KEY}`,
      { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ email: account.email, password: account.password, returnSecureToken: true }) },
    );
    const signedIn = (await answer.json()) as { localId: string; idToken: string; refreshToken: string; expiresIn: string };
    expect(answer.ok).toBe(true);
    const now = Date.now();
    const identityUser = {
      uid: signedIn.localId,
      email: account.email,
      emailVerified: true,
      isAnonymous: false,
      displayName: account.fullName,
      providerData: [{ providerId: 'password', uid: account.email, email: account.email, displayName: account.fullName, phoneNumber: null, photoURL: null }],
      stsTokenManager: { refreshToken: signedIn.refreshToken, accessToken: signedIn.idToken, expirationTime: now + Number(signedIn.expiresIn) * 1000 },
      createdAt: String(now),
      lastLoginAt: String(now),
      apiKey: API_KEY,
      appName: '[DEFAULT]',
    };
    const session = {
      user: JSON.stringify({ id: account.id, email: account.email, full_name: account.fullName, system_role: 'user' }),
      organization: JSON.stringify({ id: NORTH_CLINIC.id, name: NORTH_CLINIC.name, role: 'owner' }),
      organizations: JSON.stringify([{ id: NORTH_CLINIC.id, name: NORTH_CLINIC.name, role: 'owner' }]),
      _persist: JSON.stringify({ version: -1, rehydrated: true }),
    };
    await app.session.navigate('app://localhost/auth/login');
    await waitForPage(app);
    await splashGone(app);
    await app.session.execute(
      `localStorage.setItem(arguments[0], arguments[1]); localStorage.setItem('persist:auth', arguments[2]);`,
      [`firebase:authUser:${API_KEY}:[DEFAULT]`, JSON.stringify(identityUser), JSON.stringify(session)],
    );
    await app.session.navigate('app://localhost/dashboard');
    await waitForPage(app);
    await splashGone(app);
  }

  async function clickInCard(identifier: string, label: string): Promise<void> {
    await app.session.click({
      using: 'xpath',
      value: `//*[@data-testid='clinic-device-card'][@data-identifier='${identifier}']//button[normalize-space(.)='${label}']`,
    });
  }

  async function connectMock(): Promise<void> {
    await clickInCard(MOCK_SENSOR_NAME, 'Connect');
    await cardUntil(MOCK_SENSOR_NAME, (t) => t?.includes('Connected') ?? false, 30_000);
  }

  test('signed in: the frame, "/devices" with the clinic\'s sensors', async () => {
    await signInThroughEmulator(DEMO_ACCOUNTS.owner);
    expect(await until(() => path(app), (p) => p === '/dashboard', 20_000)).toBe('/dashboard');

    await app.session.find('nav[aria-label="Main"]', 20_000);
    expect(await headerText()).toContain('Velmora');
    await app.session.click({ using: 'xpath', value: `//nav[@aria-label='Main']//a[normalize-space(.)='Devices']` });
    expect(await until(() => path(app), (p) => p === '/devices')).toBe('/devices');

    expect(await seen(`2 devices in ${NORTH_CLINIC.name}`, 20_000)).toContain(`2 devices in ${NORTH_CLINIC.name}`);
    expect(await bodyText()).toContain('Your Devices');
    expect(await cardText(MOCK_SENSOR_NAME)).toContain('Available');
    const front = await cardText('JQX600-Front');
    expect(front).toContain('In use by Bo Chen · Front desk');
    expect(front).toContain('Free device');
    expect(
      await app.session.execute<boolean>(`return document.querySelector('[data-identifier="JQX600-Front"]').classList.contains('device-card-dimmed')`),
    ).toBe(true);
    expect(await bodyText()).not.toContain('JQX600-Band');
  }, 60_000);

  test('connect: a lease, the header with the sensor, renewals with that token every 10 s', async () => {
    await connectMock();
    const lease = heldLease();
    expect(lease?.userId).toBe(DEMO_ACCOUNTS.owner.id);
    const header = await until(headerText, (t) => t.includes('%'), 20_000);
    expect(header).toContain(MOCK_SENSOR_NAME);
    expect(header).toContain('|');
    expect(header).toContain('Connected');
    expect(header).toContain('BLE');
    expect(header).toContain('87%');

    const before = leaseCalls('PUT').length;
    await until(async () => leaseCalls('PUT').length, (n) => n >= before + 1, 12_000);
    const renewals = leaseCalls('PUT').slice(before);
    expect(renewals.length).toBeGreaterThanOrEqual(1);
    // Only the current token renews (another answers 409), so 200s are renewals with it.
    expect(renewals.every((r) => r.status === 200)).toBe(true);
    expect(heldLease()?.token).toBe(lease?.token);
  }, 60_000);

  test('another station frees the sensor and takes it: toast, Disconnect, the header loses it', async () => {
    const disconnectsBefore = await disconnects();
    expect((await otherStation('DELETE', `${LEASE}?organizationId=${NORTH_CLINIC.id}`)).status).toBe(200);
    const taken = await otherStation('POST', LEASE, { organizationId: NORTH_CLINIC.id, station: 'Front desk' });
    expect(taken.status).toBe(201);

    expect(await seen(TAKEN_OVER, 12_000)).toContain(TAKEN_OVER);
    expect(await until(disconnects, (n) => n > disconnectsBefore, 5000)).toBeGreaterThan(disconnectsBefore);
    expect(await until(headerText, (t) => !t.includes(MOCK_SENSOR_NAME))).not.toContain(MOCK_SENSOR_NAME);
    expect(await cardUntil(MOCK_SENSOR_NAME, (t) => t?.includes('Front desk') ?? false)).toContain(`In use by ${ADMIN.fullName} · Front desk`);

    // The other station lets it go again.
    const released = await otherStation('POST', `${LEASE}/release`, { organizationId: NORTH_CLINIC.id, token: (taken.body as { token: string }).token });
    expect(released.status).toBe(200);
  }, 60_000);

  /** The card's own "Disconnect"; the card then reads "Available" again. */
  async function disconnectMock(): Promise<void> {
    await clickInCard(MOCK_SENSOR_NAME, 'Disconnect');
    await cardUntil(MOCK_SENSOR_NAME, (t) => (t?.includes('Available') ?? false) && !t!.includes('Connected'), 15_000);
  }

  test('acquire answered 409: "… is in use by another station.", no Connect', async () => {
    await cardUntil(MOCK_SENSOR_NAME, (t) => t?.includes('Available') ?? false);
    await recordPageCalls(app);
    standins.cloud.faults.add({ method: 'POST', path: LEASE, status: 409, body: { message: 'Device is in use' }, times: 1 });
    await clickInCard(MOCK_SENSOR_NAME, 'Connect');
    const inUse = `${MOCK_SENSOR_NAME} is in use by another station.`;
    expect(await seen(inUse)).toContain(inUse);
    // The acquire was answered; the sensor was looked for but never connected.
    expect(await until(async () => leaseCalls('POST').at(-1)?.fault, (f) => f === 'status 409', 5000)).toBe('status 409');
    expect(await pageCalls(app)).not.toContain(CONNECT_CALL);
    expect(await cardText(MOCK_SENSOR_NAME)).not.toContain('Connected');
    expect(heldLease()).toBeUndefined();
  }, 60_000);

  test('acquire answered 503: the warning, a connection without a lease, no renewals', async () => {
    standins.cloud.faults.add({ method: 'POST', path: LEASE, status: 503, body: { message: 'Unavailable' }, times: 1 });
    await recordPageCalls(app);
    await connectMock();
    expect(await seen(UNRESERVED)).toContain(UNRESERVED);
    expect(await pageCalls(app)).toContain(CONNECT_CALL);
    expect(heldLease()).toBeUndefined();
    // Longer than one renewal period: nothing renews a lease that was never held.
    const renewalsBefore = leaseCalls('PUT').length;
    await new Promise((r) => setTimeout(r, 12_000));
    expect(leaseCalls('PUT')).toHaveLength(renewalsBefore);
    await disconnectMock();
  }, 60_000);

  test('renewals failing with 503 past the lease life while another station acquires: the next renewal\'s 409 disconnects', async () => {
    standins.cloud.settings.leaseTtlMs = 12_000;
    try {
      await connectMock();
      const mine = heldLease();
      expect(mine?.userId).toBe(DEMO_ACCOUNTS.owner.id);
      standins.cloud.faults.add({ method: 'PUT', path: LEASE, status: 503, body: { message: 'Unavailable' }, times: 2 });
      const disconnectsBefore = await disconnects();
      // The renewals fail until the lease has run out; then the other station may take it.
      await until(async () => (heldLease()?.expiresAt ?? 0) < Date.now(), (gone) => gone, 30_000);
      const taken = await otherStation('POST', LEASE, { organizationId: NORTH_CLINIC.id, station: 'Front desk' });
      expect(taken.status).toBe(201);
      expect(await seen(TAKEN_OVER, 25_000)).toContain(TAKEN_OVER);
      expect(await until(disconnects, (n) => n > disconnectsBefore, 5000)).toBeGreaterThan(disconnectsBefore);
      const renewals = leaseCalls('PUT').map((r) => r.status);
      expect(renewals.slice(-3)).toEqual([503, 503, 409]);
      expect(await until(headerText, (t) => !t.includes(MOCK_SENSOR_NAME))).not.toContain(MOCK_SENSOR_NAME);
      const released = await otherStation('POST', `${LEASE}/release`, { organizationId: NORTH_CLINIC.id, token: (taken.body as { token: string }).token });
      expect(released.status).toBe(200);
    } finally {
      standins.cloud.settings.leaseTtlMs = undefined;
      standins.cloud.faults.clear();
    }
  }, 90_000);

  test('sign-out with the sensor leased: Disconnect, one release with the held token, nothing left', async () => {
    await cardUntil(MOCK_SENSOR_NAME, (t) => t?.includes('Available') ?? false);
    await connectMock();
    const token = heldLease()?.token;
    expect(token).toBeTruthy();
    const disconnectsBefore = await disconnects();
    const releasesBefore = leaseCalls('POST', '/release').length;

    await toastsGone(app.session);
    await signOutThroughMenu(app.session);
    expect(await until(() => path(app), (p) => p === '/auth/login', 15_000)).toBe('/auth/login');

    expect(await until(disconnects, (n) => n > disconnectsBefore, 5000)).toBeGreaterThan(disconnectsBefore);
    const releases = await until(async () => leaseCalls('POST', '/release').slice(releasesBefore), (r) => r.length >= 1, 5000);
    expect(releases).toHaveLength(1);
    expect(releases[0].status).toBe(200);
    // The release went through with the held token: the lease is gone.
    expect(heldLease()).toBeUndefined();
    const persisted = await app.session.execute<string | null>(`return localStorage.getItem('persist:device')`);
    if (persisted) expect(JSON.parse(JSON.parse(persisted).device ?? 'null')).toBeNull();
  }, 60_000);

  test('sign-out with the link left up: the 3000 ms bound ends the wait', async () => {
    await signInThroughEmulator(DEMO_ACCOUNTS.owner);
    await app.session.navigate('app://localhost/devices');
    await waitForPage(app);
    await splashGone(app);
    await cardUntil(MOCK_SENSOR_NAME, (t) => t?.includes('Available') ?? false, 20_000);
    await connectMock();
    await bluez.control('KeepLinkOnDisconnect', SENSOR, 1);
    try {
      const disconnectsBefore = await disconnects();
      await toastsGone(app.session);
      // A failed disconnect ends the wait at once with this warning; the bound ends it silently.
      await app.session.execute(
        `window.__signOutWarnings = [];
         const warn = console.warn;
         console.warn = (...args) => { window.__signOutWarnings.push(String(args[0])); warn.apply(console, args); };`,
      );
      const started = Date.now();
      await signOutThroughMenu(app.session);
      expect(await until(() => path(app), (p) => p === '/auth/login', 20_000)).toBe('/auth/login');
      const waited = Date.now() - started;

      // Disconnect was answered, yet the link is still up: the native call is still waiting
      // for the link's disconnect event, so only the bound can have let the sign-out go on.
      expect(await disconnects()).toBeGreaterThan(disconnectsBefore);
      expect(Boolean(await bluez.control('LinkUp', SENSOR))).toBe(true);
      expect(await app.session.execute<string[]>('return window.__signOutWarnings')).not.toContain(DISCONNECT_WARNING);
      expect(waited).toBeGreaterThanOrEqual(SIGN_OUT_DISCONNECT_BOUND_MS);
      const persisted = await app.session.execute<string | null>(`return localStorage.getItem('persist:device')`);
      if (persisted) expect(JSON.parse(JSON.parse(persisted).device ?? 'null')).toBeNull();
    } finally {
      await bluez.control('KeepLinkOnDisconnect', SENSOR, 0);
      // The link goes after all; the native call that waited for it ends.
      await bluez.control('DropLink', SENSOR);
    }
  }, 90_000);

  test('a connect whose lease answers after the sign-out: no connect, the sensor stays down, nothing selected after signing in again', async () => {
    await signInThroughEmulator(DEMO_ACCOUNTS.owner);
    await app.session.navigate('app://localhost/devices');
    await waitForPage(app);
    await splashGone(app);
    await cardUntil(MOCK_SENSOR_NAME, (t) => t?.includes('Available') ?? false, 20_000);
    await toastsGone(app.session);
    await recordPageCalls(app);
    const requestsBefore = leaseCalls('POST').length;
    standins.cloud.faults.add({ method: 'POST', path: LEASE, delayMs: 4000, times: 1 });
    await clickInCard(MOCK_SENSOR_NAME, 'Connect');
    // The sensor was found and its lease asked for; the answer is on its way.
    expect(await until(async () => leaseCalls('POST').length, (n) => n > requestsBefore, 15_000)).toBeGreaterThan(requestsBefore);
    await signOutThroughMenu(app.session);
    expect(await until(() => path(app), (p) => p === '/auth/login', 15_000)).toBe('/auth/login');

    // Well past the delayed answer: nothing connected for the signed-out session.
    await new Promise((r) => setTimeout(r, 6000));
    expect(await pageCalls(app)).not.toContain(CONNECT_CALL);
    expect(Boolean(await bluez.control('LinkUp', SENSOR))).toBe(false);
    expect(await app.session.execute<string>('return document.body.innerText')).not.toContain(MOCK_SENSOR_NAME);

    // Signed in again, no sensor is selected and none is held for this station.
    await signInThroughEmulator(DEMO_ACCOUNTS.owner);
    await app.session.find('nav[aria-label="Main"]', 20_000);
    expect(await headerText()).not.toContain(MOCK_SENSOR_NAME);
  }, 90_000);
});

