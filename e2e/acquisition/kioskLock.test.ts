// The kiosk's window lock and staff exit in the real window on the test desktop: entered from
// the user menu with the mock sensor connected, read back from the X properties the window
// manager sees, left by re-authenticating with the e-mail form or Google (the fake provider's
// page in the desktop's browser, its return a second launch). Assumes of the kiosk page only
// its logo, `[data-testid="kiosk-logo"]`, five taps on which open the staff exit.
import { spawn, spawnSync } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { clinicSeed } from '../../standins/cloud/seeds/clinics.mjs';
import { SIGN_IN_CLIENTS } from '../../standins/cloud/server.mjs';
import { googleIdToken } from '../../standins/cloud/signin/tokens.mjs';
import { SENSOR, startMockBluez, type MockBluez } from '../bluetooth/mockBluez';
import { storeSignedInSession } from '../lib/signedIn';
import { startStandins, type Standins } from '../lib/standins';
import { MWM_FUNC_CLOSE, offersFunction } from '../lib/x11';
import { eventually, testDesktop, type TestDesktop } from '../plugins/desktop';
import { ProgramSession, programPath } from '../plugins/session';

const program = programPath();
const ECG_SERVICE = '0000ec00-0000-1000-8000-00805f9b34fb';
const HEART_RATE_SERVICE = '0000180d-0000-1000-8000-00805f9b34fb';
const TRACE = new URL('../../ui/signal/fixtures/mitbih-100/mlii-250hz.i16', import.meta.url).pathname;

const ANN = { id: 1, email: 'ann@clinic.test', full_name: 'Ann Lee', system_role: 'user' };
const CLINIC = { id: 1, name: 'Riverside Clinic', role: 'owner' };
const PASSWORD = 'Right-pass-1';
const ANN_GOOGLE = { sub: '110000000000000000077', email: ANN.email, name: ANN.full_name };
// Long enough that a loaded machine still shows the focus, not the limit, ending a pause.
const PAUSE_LIMIT_MS = 30_000;
const OTHER_GOOGLE = { sub: '110000000000000000099', email: 'ben@clinic.test', name: 'Ben Ortiz' };

let bluez: MockBluez;
let standins: Standins;
let desktop: TestDesktop;
let env: NodeJS.ProcessEnv;
let session: ProgramSession;
let window = '';
const others: { stop(): void }[] = [];

/** Ann's identity account: made by Google, then given a password (so both are linked). */
async function createAnn(): Promise<void> {
  const rest = async (path: string, body: unknown) => {
    const answer = await fetch(`${standins.identity!.url}/identitytoolkit.googleapis.com/v1/${path}?key=stand-in`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    });
    const json = (await answer.json()) as Record<string, unknown>;
    if (!answer.ok) throw new Error(`${path}: ${JSON.stringify(json)}`);
    return json;
  };
  const made = await rest('accounts:signInWithIdp', {
    postBody: `id_token=${encodeURIComponent(googleIdToken(SIGN_IN_CLIENTS.googleClientId, ANN_GOOGLE))}&providerId=google.com`,
    requestUri: 'http://localhost',
    returnSecureToken: true,
  });
  await rest('accounts:update', { idToken: made.idToken, password: PASSWORD, returnSecureToken: true });
}

async function start(): Promise<void> {
  session = await ProgramSession.start(program, [], env);
  window = await desktop.x11.waitForWindow(session.pid);
}

beforeAll(async () => {
  if (!program) return;
  bluez = await startMockBluez({ sensors: [{ address: SENSOR, name: 'Velmora ECG', acquire: true, trace: TRACE, uuids: [ECG_SERVICE, HEART_RATE_SERVICE] }] });
  standins = await startStandins({ seed: clinicSeed({ now: Date.now() }) });
  await createAnn();
  // The lock's pause around the system browser ends at this limit in this suite (120 s in a release).
  desktop = await testDesktop(program, { ...standins.settings, VITE_KIOSK_PAUSE_LIMIT_MS: String(PAUSE_LIMIT_MS) });
  env = { ...desktop.env, DBUS_SYSTEM_BUS_ADDRESS: bluez.address, LANG: 'en_US.UTF-8', TZ: 'UTC' };
  await start();
  await until(path, (p) => p === '/auth/login', 30_000);
  await storeSignedInSession({ session: session.driver }, standins, { email: ANN.email, password: PASSWORD, user: ANN, organization: CLINIC });
  await session.driver.navigate('app://localhost/devices');
  // A restored session's first identity state can take about 30 s.
  await until(text, (t) => t.includes('Velmora ECG'), 90_000);
  await until(() => pressIn('Connect', 'Velmora ECG'), (ok) => ok, 15_000);
  await until(text, (t) => t.includes('Disconnect'), 30_000);
}, 240_000);

afterAll(async () => {
  for (const other of others) other.stop();
  await session?.close();
  await desktop?.remove();
  await bluez?.stop();
  await standins?.stop();
});

const text = () => session.driver.execute<string>('return document.body.innerText;');
const path = () => session.driver.execute<string>('return location.pathname;');
const pressIn = (label: string, within: string) =>
  session.driver.execute<boolean>(
    `const [label, within] = arguments;
     const hit = [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === label && (b.closest('li, [class*="device"]') ?? b.parentElement).textContent.includes(within));
     hit?.click();
     return Boolean(hit);`,
    [label, within],
  );

// Sign-ins and launches of the desktop's handler can take many seconds on a loaded machine.
async function until<T>(probe: () => Promise<T>, ok: (v: T) => boolean, ms = 60_000): Promise<T> {
  let last: T | undefined;
  try {
    return await eventually(async () => {
      last = await probe().catch(() => undefined);
      return last !== undefined && ok(last) ? last : undefined;
    }, ms);
  } catch {
    throw new Error(`condition not met; last: ${JSON.stringify(last)}`);
  }
}

interface Look {
  fullscreen: boolean;
  above: boolean;
  skipTaskbar: boolean;
  decorated: boolean;
  closable: boolean;
}

async function look(): Promise<Look> {
  const atoms = await desktop.x11.state(window);
  const hints = await desktop.x11.motifHints(window);
  return {
    fullscreen: atoms.includes('FULLSCREEN'),
    above: atoms.includes('ABOVE'),
    skipTaskbar: atoms.includes('SKIP_TASKBAR'),
    decorated: hints.decorations !== 0,
    closable: offersFunction(hints.functions, MWM_FUNC_CLOSE),
  };
}

const LOCKED: Look = { fullscreen: true, above: true, skipTaskbar: true, decorated: false, closable: false };
const UNLOCKED: Look = { fullscreen: false, above: false, skipTaskbar: false, decorated: true, closable: true };
// A sign-in sheet is up: the window steps back, the rest of the lock stays.
const PAUSED: Look = { fullscreen: false, above: false, skipTaskbar: true, decorated: true, closable: false };

const looks = (wanted: Look, ms = 15_000) => until(look, (l) => JSON.stringify(l) === JSON.stringify(wanted), ms);

// Inside the single-page interface: a page load would forget the connected sensor.
const go = (to: string) => session.driver.execute(`history.pushState({}, '', arguments[0]); dispatchEvent(new PopStateEvent('popstate'));`, [to]);

async function enterKiosk(): Promise<void> {
  if ((await path()) !== '/dashboard') await go('/dashboard');
  await until(path, (p) => p === '/dashboard');
  await until(() => session.driver.click('button[aria-label="User menu"]').then(() => true), (ok) => ok);
  await session.driver.click({ using: 'xpath', value: `//*[@role='menu']//button[normalize-space(.)='Kiosk Mode']` });
  await until(path, (p) => p === '/kiosk');
}

const dialog = `[data-testid="staff-exit"]`;
const dialogOpen = () => session.driver.execute<boolean>(`return !!document.querySelector('${dialog}');`);

// The dialog's box, once its opening animation is over (a press while it grows in can miss
// its button, more so on a loaded machine).
const dialogBox = () =>
  session.driver.execute<string | null>(
    `const d = document.querySelector('.staff-exit-dialog');
     if (!d || d.getAnimations({ subtree: true }).some((a) => a.playState === 'running')) return null;
     const r = d.getBoundingClientRect();
     return [r.left, r.top, r.width, r.height].join();`,
  );

async function openExit(): Promise<void> {
  const logo = await session.driver.find('[data-testid="kiosk-logo"]', 30_000);
  for (let tap = 0; tap < 5; tap += 1) await session.driver.clickElement(logo);
  await until(dialogOpen, (open) => open);
  let last: string | null = null;
  await until(
    async () => {
      const [before, after] = [last, await dialogBox()];
      last = after;
      return after !== null && after === before;
    },
    (still) => still,
  );
}

async function hideExit(): Promise<void> {
  await session.driver.click('.staff-exit-dialog .p-dialog-header-close');
  await until(dialogOpen, (open) => !open);
}

const alertText = () => session.driver.execute<string | null>(`return document.querySelector('${dialog} [role="alert"]')?.textContent ?? null;`);
const googleButton = () =>
  session.driver.execute<{ text: string; disabled: boolean } | null>(
    `const b = document.querySelector('[data-testid="staff-exit-google"]'); return b ? { text: b.textContent, disabled: b.disabled } : null;`,
  );
const googleRequests = () => standins.cloud.providers.requests.filter((r) => r.provider === 'google');

function secondLaunch(url: string): void {
  expect(spawnSync(program, [url], { env, timeout: 15_000 }).status).toBe(0);
}

/** The browser's part of a held Google page: the account chosen now, its return handed to the program. */
async function chooseGoogleAccount(request: { query: Record<string, string> }, account: typeof ANN_GOOGLE): Promise<void> {
  standins.cloud.providers.next('google', { account });
  let next = `${standins.settings.VITE_GOOGLE_AUTH_ORIGIN}/o/oauth2/v2/auth?${new URLSearchParams(request.query)}`;
  // The provider sends the browser to the sign-in origin's return page, which hands over to the program.
  for (let hop = 0; hop < 5 && !next.startsWith('velmora:'); hop += 1) {
    const answer = await fetch(next, { redirect: 'manual' });
    next = new URL(answer.headers.get('location') ?? '', next).href;
  }
  expect(next).toMatch(/^velmora:\/\/auth\/callback\?code=/);
  secondLaunch(next);
}

const held = () => desktop.x11.held(window);
const xid = () => String(Number.parseInt(window, 16));

/** From the dashboard into the locked kiosk, then Staff Exit → Google, whose page holds: the lock pauses. */
async function pauseForHeldGoogle(): Promise<void> {
  await enterKiosk();
  await looks(LOCKED);
  await openExit();
  standins.cloud.providers.clear();
  standins.cloud.providers.next('google', { hold: true });
  await session.driver.click('[data-testid="staff-exit-google"]');
  await until(async () => googleRequests().length, (n) => n === 1);
  expect(await looks(PAUSED)).toEqual(PAUSED);
}

async function exitWithPassword(): Promise<void> {
  const passwordField = `${dialog} input[placeholder="Enter your password"]`;
  await session.driver.type(passwordField, PASSWORD);
  await session.driver.click({ using: 'xpath', value: `//*[@data-testid='staff-exit']//button[normalize-space(.)='Exit Kiosk Mode']` });
  await until(path, (p) => p === '/dashboard');
}

describe.skipIf(!program)('kiosk window lock', () => {
  test('"Kiosk Mode" locks the window: full-screen, above, off the taskbar, no decorations and no close', async () => {
    await enterKiosk();
    expect(await looks(LOCKED)).toEqual(LOCKED);
  });

  test("the window manager's close and Alt+F4 change nothing; leaving full-screen is undone at the next resize", async () => {
    await desktop.x11.wmctrl('-i', '-c', window);
    const xdotool = (...args: string[]) => spawnSync('xdotool', args, { env, timeout: 5_000 });
    xdotool('windowactivate', '--sync', String(Number.parseInt(window, 16)));
    xdotool('key', 'alt+F4');

    // Every change of the state as the window manager writes it: out of full-screen, then back.
    // Line-buffered: xprop writing into a pipe would hold its lines back.
    const spy = spawn('stdbuf', ['-oL', 'xprop', '-spy', '-id', window, '_NET_WM_STATE'], { env, stdio: ['ignore', 'pipe', 'ignore'] });
    let states = '';
    spy.stdout.on('data', (chunk: Buffer) => (states += chunk.toString()));
    try {
      await until(async () => states, (t) => t.includes('FULLSCREEN'));
      await desktop.x11.wmctrl('-i', '-r', window, '-b', 'remove,fullscreen');
      const left = (t: string) => t.split('\n').findIndex((line) => line.includes('_NET_WM_STATE') && !line.includes('FULLSCREEN'));
      const changes = await until(
        async () => states,
        (t) => left(t) >= 0 && t.split('\n').slice(left(t)).some((line) => line.includes('FULLSCREEN')),
      );
      expect(left(changes)).toBeGreaterThan(0);
    } finally {
      spy.kill();
    }
    expect(await looks(LOCKED)).toEqual(LOCKED);
    // Both close requests have been handled by now: the window is still there.
    expect(await desktop.x11.windowsOf(session.pid)).toEqual([window]);
    expect(await path()).toBe('/kiosk');
  });

  // The ways out the window manager offers, each undone; the suite's desktop has openbox's four.
  test.each([
    ['"show desktop" (Super+D)', () => desktop.x11.xdotool('key', 'super+d')],
    ['a switch to another desktop (Ctrl+Alt+Right, then Super+F2)', async () => {
      await desktop.x11.xdotool('key', 'ctrl+alt+Right');
      await until(held, (ok) => ok);
      await desktop.x11.xdotool('key', 'super+F2');
    }],
    ['iconify (xdotool windowminimize)', () => desktop.x11.minimize(window)],
    ['another program taking the focus', async () => {
      others.push(await desktop.x11.otherProgram());
    }],
  ])('%s: the kiosk is back mapped, full-screen, above and focused', async (_, act) => {
    await until(held, (ok) => ok);
    await act();
    expect(await until(held, (ok) => ok, 15_000)).toBe(true);
    expect(await look()).toEqual(LOCKED);
  });

  test('staff exit by five logo taps: the e-mail is locked, a wrong password is refused, the right one opens the dashboard', async () => {
    await openExit();
    expect(await text()).toContain(`Verify your identity as ${ANN.email} to return to the clinician dashboard.`);
    const email = await session.driver.execute<{ value: string; readOnly: boolean }>(
      `const f = document.querySelector('${dialog} input[placeholder="Enter your email"]'); return { value: f.value, readOnly: f.readOnly };`,
    );
    expect(email).toEqual({ value: ANN.email, readOnly: true });
    const passwordField = `${dialog} input[placeholder="Enter your password"]`;
    const submit = { using: 'xpath' as const, value: `//*[@data-testid='staff-exit']//button[normalize-space(.)='Exit Kiosk Mode']` };

    await session.driver.type(passwordField, 'Wrong-pass-9');
    await session.driver.click(submit);
    expect(await until(alertText, (t) => t !== null)).toBe('Invalid email or password. Please try again.');
    expect(await path()).toBe('/kiosk');
    expect(await look()).toEqual(LOCKED);

    await session.driver.clearByKeys(passwordField);
    await exitWithPassword();
    expect(await looks(UNLOCKED)).toEqual(UNLOCKED);
    // As it was before the kiosk: maximized, not left at a size of the window manager's choosing.
    expect(await until(() => desktop.x11.state(window), (s) => s.includes('MAXIMIZED_VERT') && s.includes('MAXIMIZED_HORZ'))).toEqual(
      expect.arrayContaining(['MAXIMIZED_VERT', 'MAXIMIZED_HORZ']),
    );
    // Free again: it minimizes and stays minimized.
    await desktop.x11.minimize(window);
    await new Promise((r) => setTimeout(r, 1000));
    expect(await desktop.x11.state(window)).toContain('HIDDEN');
    await desktop.x11.xdotool('windowactivate', '--sync', xid());
  });

  test('Google: paused while the page is held, hiding re-locks at once, a new press stays paused until its own return', async () => {
    await enterKiosk();
    await looks(LOCKED);
    await openExit();
    // A password and Google account: the form, "or" and Google.
    expect(await session.driver.execute(`return document.querySelector('${dialog} [role="separator"]')?.textContent;`)).toBe('or');
    expect(await googleButton()).toEqual({ text: 'Continue with Google', disabled: false });

    standins.cloud.providers.clear();
    standins.cloud.providers.next('google', { hold: true });
    await session.driver.click('[data-testid="staff-exit-google"]');
    await until(async () => googleRequests().length, (n) => n === 1);
    expect(await looks(PAUSED)).toEqual(PAUSED);
    expect(await googleButton()).toEqual({ text: 'Verifying…', disabled: true });

    // The tab is never answered: hiding the dialog ends the attempt for the page.
    await hideExit();
    expect(await looks(LOCKED, 5_000)).toEqual(LOCKED);

    // A new press replaces the session; the first one's cancellation must not resume the window.
    await openExit();
    expect(await googleButton()).toEqual({ text: 'Continue with Google', disabled: false });
    standins.cloud.providers.next('google', { hold: true });
    await session.driver.click('[data-testid="staff-exit-google"]');
    await until(async () => googleRequests().length, (n) => n === 2);
    await looks(PAUSED);
    for (let check = 0; check < 8; check += 1) {
      await new Promise((r) => setTimeout(r, 250));
      expect(await look()).toEqual(PAUSED);
    }
    // Its own return, a refusal: nothing shown, locked again, usable again.
    const state = googleRequests()[1].query.state;
    secondLaunch(`velmora://auth/callback?error=access_denied&state=${encodeURIComponent(state)}`);
    expect(await looks(LOCKED)).toEqual(LOCKED);
    expect(await until(googleButton, (b) => b?.disabled === false)).toEqual({ text: 'Continue with Google', disabled: false });
    expect(await alertText()).toBeNull();
  });

  test('Google: another account is the wrong account; the same one leaves kiosk mode', async () => {
    standins.cloud.providers.next('google', { account: OTHER_GOOGLE });
    await session.driver.click('[data-testid="staff-exit-google"]');
    expect(await until(alertText, (t) => t !== null, 30_000)).toBe(`Wrong account. Please sign in as ${ANN.email}.`);
    expect(await looks(LOCKED)).toEqual(LOCKED);
    expect(await path()).toBe('/kiosk');

    standins.cloud.providers.next('google', { account: ANN_GOOGLE });
    await session.driver.click('[data-testid="staff-exit-google"]');
    await until(path, (p) => p === '/dashboard', 30_000);
    expect(await looks(UNLOCKED)).toEqual(UNLOCKED);
  });

  test('Google on Linux: the pause ends as soon as the kiosk is focused again; a sign-in completed later still leaves kiosk mode', async () => {
    await pauseForHeldGoogle();
    // The browser's window takes the focus; the kiosk stays paused behind it.
    const browser = await desktop.x11.otherProgram();
    others.push(browser);
    await until(async () => (await desktop.x11.activeWindow()) !== Number(xid()), (moved) => moved);
    expect(await look()).toEqual(PAUSED);
    // Back to the kiosk window: locked again at once, long before the limit.
    await desktop.x11.xdotool('windowactivate', xid());
    expect(await looks(LOCKED, 15_000)).toEqual(LOCKED);
    expect(await until(held, (ok) => ok, 15_000)).toBe(true);
    expect(await googleButton()).toEqual({ text: 'Verifying…', disabled: true });
    browser.stop();

    await chooseGoogleAccount(googleRequests()[0], ANN_GOOGLE);
    await until(path, (p) => p === '/dashboard', 30_000);
    expect(await looks(UNLOCKED)).toEqual(UNLOCKED);
  });

  test('Google on Linux: the pause ends at its limit, whatever the browser does', async () => {
    await pauseForHeldGoogle();
    const browser = await desktop.x11.otherProgram();
    others.push(browser);
    // The browser keeps the desktop for a while (the suite's limit is 30 s)…
    for (let check = 0; check < 8; check += 1) {
      await new Promise((r) => setTimeout(r, 250));
      expect(await look()).toEqual(PAUSED);
    }
    // …and loses it at the limit, though nothing came back from it.
    expect(await looks(LOCKED, PAUSE_LIMIT_MS + 15_000)).toEqual(LOCKED);
    // Locked again means focused again too: the browser has lost the screen.
    expect(await until(held, (ok) => ok, 15_000)).toBe(true);
    browser.stop();
    await hideExit();
    await openExit();
    await exitWithPassword();
    expect(await looks(UNLOCKED)).toEqual(UNLOCKED);
  });

  test('a restart returns to the locked kiosk', async () => {
    await enterKiosk();
    await looks(LOCKED);
    await session.close();
    await start();
    await until(path, (p) => p === '/kiosk', 90_000);
    expect(await looks(LOCKED)).toEqual(LOCKED);
  });

  test('no page-made way out: a right click shows no menu, and window.close() leaves the program running', async () => {
    // The kiosk is the page's only history entry after the restart: WebKit would let it close.
    expect(await session.driver.execute<number>('return history.length;')).toBe(1);
    // Not even in a text field, where elsewhere the editing entries would show.
    await session.driver.execute(
      `const field = document.createElement('input');
       field.id = 'kiosk-menu-field';
       Object.assign(field.style, { position: 'fixed', left: '100px', top: '100px', width: '200px', height: '30px', zIndex: '2147483647' });
       document.body.append(field);`,
    );
    const before = await desktop.x11.openMenus();
    for (const [x, y] of [
      [400, 300],
      [150, 115],
    ])
      await desktop.x11.xdotool('mousemove', '--window', xid(), String(x), String(y), 'click', '3');
    await new Promise((r) => setTimeout(r, 1000));
    expect((await desktop.x11.openMenus()).filter((id) => !before.includes(id))).toEqual([]);
    await session.driver.execute(`document.getElementById('kiosk-menu-field').remove();`);

    await session.driver.execute('window.close();');
    await new Promise((r) => setTimeout(r, 1000));
    expect(await desktop.x11.windowsOf(session.pid)).toEqual([window]);
    expect(await path()).toBe('/kiosk');
    expect(await look()).toEqual(LOCKED);
  });

  test("an administrator's kiosk is not locked", async () => {
    standins.cloud.store.collection('users').update(ANN.id, { system_role: 'admin' });
    await session.close();
    await start();
    await until(path, (p) => p === '/kiosk', 90_000);
    await until(
      () => session.driver.execute<string>(`return JSON.parse(JSON.parse(localStorage.getItem('persist:auth') || '{}').user || '{}').system_role ?? '';`),
      (role) => role === 'admin',
      60_000,
    );
    expect(await looks(UNLOCKED)).toEqual(UNLOCKED);
  });
});
