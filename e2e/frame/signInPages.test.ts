// The sign-in pages in the real window against the identity emulator and the cloud
// stand-in: sign-up with a verification code and a new clinic, an invitation through the
// sign-in, a mismatched invitation after an account switch, the forced password change
// and the password reset. Every case opens the window at "?ref=ABC"; the cases share one
// program as long as they pass.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { startStandins, type Standins } from '../lib/standins';
import { launchVelmora, removeDirs, until, waitForPage, type Velmora } from '../lib/velmora';
import { byText, ELEMENT_KEY, type Locator } from '../lib/webdriver';
import { createAccount, lookupAccount, passwordWorks } from './identityAccounts';
import { path, settled, signOutThroughMenu, splashGone, storedSession } from './page';

let display: PrivateDisplay;
let standins: Standins;
let shared: Velmora | undefined;

beforeAll(async () => {
  [display, standins] = await Promise.all([startDisplay(), startStandins()]);
});
afterAll(async () => {
  await closeProgram();
  await standins?.stop();
  await display?.stop();
});

const identity = () => standins.identity!;

async function closeProgram(): Promise<void> {
  const app = shared;
  shared = undefined;
  if (!app) return;
  await app.quit();
  removeDirs(app.dirs);
}

/**
 * Runs one case in the suite's program, opened at "?ref=ABC" while signed out. Every case
 * ends signed in on "/dashboard" and is signed out through the user menu afterwards; a case
 * that fails leaves the window in a state nobody knows, so the next one gets a new program.
 */
async function withApp(run: (app: Velmora) => Promise<void>): Promise<void> {
  let app = shared;
  try {
    if (!app) {
      app = shared = await launchVelmora({ display: display.display, settings: standins.settings, env: { LANG: 'en_US.UTF-8', TZ: 'UTC' } });
      await waitForPage(app);
    }
    await open(app, 'app://localhost/?ref=ABC');
    await run(app);
    await reach(app, '/dashboard');
    await signOutThroughMenu(app.session);
    await reach(app, '/auth/login');
  } catch (error) {
    // Where the window was when it failed.
    const seen = app
      ? await app.session.execute<string>('return location.href + "\\n" + document.body.innerText.slice(0, 4000) + "\\nalerts: " + [...document.querySelectorAll("[role=alert]")].map((e) => e.textContent).join(" | ") + "\\npages: " + [...document.querySelectorAll("[data-testid$=-page]")].map((e) => e.dataset.testid + "@" + Math.round(e.getBoundingClientRect().left)).join(" ")').catch(() => '')
      : '';
    const requests = standins.cloud.log.slice(-12).map((e) => `${e.method} ${e.path} ${e.status ?? ''}`).join('\n');
    await closeProgram();
    throw new Error(`${String(error)}\n--- window ---\n${seen}\n--- requests ---\n${requests}`, { cause: error });
  }
}

async function open(app: Velmora, address: string): Promise<void> {
  await app.session.navigate(address);
  await splashGone(app);
}

/** An element of one page (by its test id) whose whole text is `text`. */
function inPage(page: string, text: string, tag = 'button'): Locator {
  return { using: 'xpath', value: `//*[@data-testid='${page}']${byText(text, tag).value}` };
}

/** "Resend code in " + seconds + "s", whatever second it shows. */
const coolingDown: Locator = { using: 'xpath', value: "//button[starts-with(normalize-space(.), 'Resend code in ')]" };

const field = (placeholder: string, page?: string) => (page ? `[data-testid="${page}"] ` : '') + `input[placeholder="${placeholder}"]`;

async function reach(app: Velmora, want: string, timeoutMs = 15_000): Promise<void> {
  expect(await until(() => path(app), (p) => p === want, timeoutMs)).toBe(want);
}

async function pageText(app: Velmora, text: string, timeoutMs = 10_000): Promise<boolean> {
  return until(
    () => app.session.execute<boolean>('return document.body.innerText.includes(arguments[0])', [text]),
    (seen) => seen,
    timeoutMs,
  );
}

const storage = (app: Velmora, key: string) => app.session.execute<string | null>('return localStorage.getItem(arguments[0])', [key]);

/** The clinic the signed-in session is in, as the store keeps it. */
async function currentOrganization(app: Velmora): Promise<{ id: string; role: string | null }> {
  const session = await storedSession(app, (s) => s.organizationId !== null);
  return { id: String(session.organizationId ?? ''), role: session.role };
}

/** Clicks once the element stands still: a pushed page slides in, and a click on the way misses. */
async function press(app: Velmora, locator: string | Locator): Promise<void> {
  await settled(app, locator);
  await app.session.click(locator);
}

async function emailSignIn(app: Velmora, email: string, password: string): Promise<void> {
  await app.session.click(inPage('login-page', 'Continue with email'));
  await app.session.type(field('Enter your email'), email);
  await app.session.type(field('Enter your password'), password);
  await press(app, byText('Sign In', 'button'));
}

describe('sign-up', () => {
  test('terms first, e-mail account with its name, a code typed wrong then right, a new clinic with the referral', async () => {
    standins.cloud.codes.policy.tries = 3;
    const email = 'nia@clinic.test';
    await withApp(async (app) => {
      await reach(app, '/auth/login');
      // The address's referral is kept from the first opening on.
      expect(JSON.parse((await storage(app, 'velmora.referral')) ?? '{}')).toMatchObject({ code: 'ABC' });
      await app.session.clickText('Create one');
      // The page slides in; once it stands still the provider block takes no click: an
      // element click is refused, and a mouse press over the button reaches nothing of it.
      await settled(app, inPage('sign-up-page', 'Continue with email'));
      const refused = await app.session
        .click(inPage('sign-up-page', 'Continue with email'))
        .then(() => false, () => true);
      expect(refused).toBe(true);
      await app.session.pointerClick(inPage('sign-up-page', 'Continue with email'));
      const emailPage = () => app.session.execute<boolean>(`return !!document.querySelector('[data-testid="email-sign-up-page"]')`);
      expect(await until(emailPage, (shown) => shown, 1000)).toBe(false);
      expect(await app.session.find('[data-testid="sign-up-page"]')).toBeTruthy();
      await press(app, '[data-testid="sign-up-page"] input[type="checkbox"]');
      await app.session.pointerClick(inPage('sign-up-page', 'Continue with email'));
      expect(await until(emailPage, (shown) => shown, 10_000)).toBe(true);

      await app.session.type(field('Jane Doe'), 'Nia Cole');
      await app.session.type(field('you@example.com', 'email-sign-up-page'), email);
      await app.session.type(field('At least 8 characters'), 'nia-password-1');
      await app.session.type(field('Re-enter your password'), 'nia-password-1');
      // Typed into while it slid in: the page still comes to rest in its place.
      await settled(app, '[data-testid="email-sign-up-page"]');
      expect(await app.session.execute<number>(`return document.querySelector('[data-testid="email-sign-up-page"]').getBoundingClientRect().left`)).toBe(0);
      await press(app, byText('Create Account', 'button'));

      await reach(app, '/auth/verify-email');
      expect(await lookupAccount(identity(), email)).toMatchObject({ displayName: 'Nia Cole' });
      const code = await until(async () => standins.cloud.codes.last('verify-email', email), (c) => c !== undefined);
      expect(code).toMatch(/^[0-9]{6}$/);
      // The send has been answered once its cool-down shows; it announced nothing.
      expect(await app.session.enabled(coolingDown)).toBe(false);
      expect(await app.session.execute<number>(`return document.querySelectorAll('.auth-status-line').length`)).toBe(0);
      expect(await app.session.execute<number>(`return document.querySelectorAll('[role=alert]').length`)).toBe(0);

      // The code field has the focus as the page opens: digits typed at once land in it.
      expect(await until(() => app.session.execute<string>('return document.activeElement?.id ?? ""'), (id) => id === 'one-time-code', 5000)).toBe('one-time-code');
      const wrong = code === '000000' ? '111111' : '000000';
      await app.session.keys(wrong);
      expect(await pageText(app, 'That code is not right. 2 tries left.')).toBe(true);
      const typed = code!.split('').map((digit, i) => digit + 'abcdef'[i]).join('') + '7';
      await app.session.type('#one-time-code', typed);

      await reach(app, '/auth/welcome');
      expect(await pageText(app, 'Join your clinic or set up a new one.')).toBe(true);
      // The invitation check ends with a card above the choice: click once it stands still.
      expect(await pageText(app, 'Ask the clinic to invite nia@clinic.test.')).toBe(true);
      await app.session.click({ using: 'xpath', value: "//button[.//strong[normalize-space(.)='I own a clinic']]" });
      await app.session.find('[data-testid="clinic-page"]');
      await app.session.type({ using: 'xpath', value: "//label[normalize-space(.)='Clinic name']/following-sibling::div/input" }, 'Nia Clinic');
      await app.session.click('#clinic-state');
      // The state list opens with its search box focused: typing at once searches.
      expect(await until(() => app.session.execute<string>('return document.activeElement?.className ?? ""'), (c) => c.includes('p-dropdown-filter'), 5000)).toContain('p-dropdown-filter');
      await app.session.keys('DC');
      await app.session.click(byText('DC — District of Columbia', 'li'));
      const ownerName: Locator = { using: 'xpath', value: "//label[normalize-space(.)='Your name']/following-sibling::div/input" };
      expect(await app.session.execute<string>('return arguments[0].value', [{ [ELEMENT_KEY]: await app.session.find(ownerName) }])).toBe('Nia Cole');
      await app.session.clearByKeys(ownerName);
      await app.session.clickText('Create clinic');

      await reach(app, '/dashboard');
      const sent = standins.cloud.log.find((e) => e.method === 'POST' && e.path === '/v2/organizations');
      expect(sent?.body).toEqual({
        name: 'Nia Clinic',
        address: { address: '', city: '', state: 'DC', zip: '', country: 'United States' },
        referralCode: 'ABC',
      });
      const made = standins.cloud.store.collection('organizations').find((o) => o.name === 'Nia Clinic');
      expect(await currentOrganization(app)).toEqual({ id: String(made?.id), role: 'owner' });
      expect(await storage(app, 'velmora.referral')).toBeNull();
    });
  });
});

const TOKEN = 'tök/en+1%';
/** The value beside one label of the join page's invitation details. */
const detail = (label: string): Locator => ({ using: 'xpath', value: `//dl[contains(@class,'auth-details')]/dt[normalize-space(.)='${label}']/following-sibling::dd[1]` });
const joinAddress = (token: string) => `app://localhost/join/${encodeURIComponent(token)}`;

describe('invitations', () => {
  test('signed out, the link leads through the e-mail sign-in back to it; accepting enters the clinic', async () => {
    standins.cloud.store.seed({
      organizations: [{ id: 50, name: 'Bay Clinic' }],
      invitations: [{ token: TOKEN, organizationId: 50, role: 'member', email: 'cara@clinic.test', invitedBy: 'Ann Lee', status: 'pending' }],
    });
    await createAccount(identity(), { email: 'cara@clinic.test', password: 'cara-password-1' });
    await withApp(async (app) => {
      await reach(app, '/auth/login');
      await open(app, joinAddress(TOKEN));
      await reach(app, '/auth/login');
      expect(await app.session.text('[data-testid="login-page"] h1')).toBe('Sign in to join');
      await emailSignIn(app, 'cara@clinic.test', 'cara-password-1');

      await reach(app, `/join/${encodeURIComponent(TOKEN)}`);
      // The page opens the invitation first ("Opening your invitation").
      await app.session.find(byText('Join Bay Clinic', 'h1'));
      expect(await app.session.text(detail('Your role'))).toBe('Member');
      expect(await app.session.text(detail('Sent to'))).toBe('cara@clinic.test');
      await app.session.clickText('Accept invitation');
      await reach(app, '/dashboard');
      expect((await currentOrganization(app)).id).toBe('50');

      const before = standins.cloud.log.length;
      await open(app, 'app://localhost/join/ab%E2%8');
      await app.session.find(byText('Invitation not found', 'h1'));
      await new Promise((r) => setTimeout(r, 500));
      expect(standins.cloud.log.slice(before).filter((e) => e.path.startsWith('/v2/invitations'))).toEqual([]);
      await app.session.clickText('Go to Velmora');
      await reach(app, '/dashboard');
    });
  });

  test('a link for another address: "Switch account", a second wrong account is sent on and the link dismissed for it', async () => {
    standins.cloud.store.seed({
      users: [
        { id: 60, email: 'bob@clinic.test', full_name: 'Bob', active: true },
        { id: 61, email: 'carl@clinic.test', full_name: 'Carl', active: true },
      ],
      organizations: [{ id: 70, name: 'Hill Clinic' }],
      memberships: [
        { userId: 60, organizationId: 70, role: 'member' },
        { userId: 61, organizationId: 70, role: 'member' },
      ],
      invitations: [{ token: 'for-ada', organizationId: 70, role: 'admin', email: 'ada@clinic.test', status: 'pending' }],
    });
    await createAccount(identity(), { email: 'bob@clinic.test', password: 'bob-password-1' });
    await createAccount(identity(), { email: 'carl@clinic.test', password: 'carl-password-1' });
    await withApp(async (app) => {
      await reach(app, '/auth/login');
      await emailSignIn(app, 'bob@clinic.test', 'bob-password-1');
      await reach(app, '/dashboard');
      await open(app, joinAddress('for-ada'));
      await app.session.find(byText('Use the invited account', 'h1'));
      expect(await pageText(app, 'This invitation was sent to ada@clinic.test.')).toBe(true);
      expect(await pageText(app, 'You are signed in as bob@clinic.test.')).toBe(true);
      await app.session.clickText('Switch account');
      await reach(app, '/auth/login');
      await emailSignIn(app, 'carl@clinic.test', 'carl-password-1');
      await reach(app, '/dashboard');
      expect(JSON.parse((await storage(app, 'velmora.dismissedJoins')) ?? '[]')).toEqual([{ token: 'for-ada', email: 'carl@clinic.test' }]);
    });
  });
});

describe('passwords', () => {
  test('a forced change: no temporary field, the old password put back when the server is unreachable, then done', async () => {
    standins.cloud.store.seed({
      users: [{ id: 80, email: 'dora@clinic.test', full_name: 'Dora', active: true, password_reset_required: true }],
      organizations: [{ id: 81, name: 'Dora Clinic' }],
      memberships: [{ userId: 80, organizationId: 81, role: 'owner' }],
    });
    await createAccount(identity(), { email: 'dora@clinic.test', password: 'temporary-1' });
    await withApp(async (app) => {
      await reach(app, '/auth/login');
      await emailSignIn(app, 'dora@clinic.test', 'temporary-1');
      await reach(app, '/auth/force-password');
      expect(await app.session.execute<number>(`return document.querySelectorAll('input[placeholder="The password we emailed you"]').length`)).toBe(0);

      standins.cloud.faults.add({ method: 'POST', path: '/v2/account/password-changed', drop: true, times: 1 });
      await app.session.type(field('At least 8 characters'), 'dora-own-pass');
      await app.session.type(field('Repeat your new password'), 'dora-own-pass');
      await app.session.clickText('Set new password');
      expect(await pageText(app, "We couldn't reach the server, so your password was not changed. Please try again.")).toBe(true);
      expect(await passwordWorks(identity(), 'dora@clinic.test', 'temporary-1')).toBe(true);
      expect(await passwordWorks(identity(), 'dora@clinic.test', 'dora-own-pass')).toBe(false);

      await app.session.clickText('Set new password');
      await reach(app, '/dashboard');
      expect(standins.cloud.store.collection('users').get(80)?.password_reset_required).toBe(false);
      expect(await passwordWorks(identity(), 'dora@clinic.test', 'dora-own-pass')).toBe(true);
    });
  });

  test('forgot password: an aged code has expired and "Resend code" is usable at once; the new code resets and signs in', async () => {
    standins.cloud.store.seed({
      users: [{ id: 90, email: 'emma@clinic.test', full_name: 'Emma', active: true }],
      organizations: [{ id: 91, name: 'Emma Clinic' }],
      memberships: [{ userId: 90, organizationId: 91, role: 'owner' }],
    });
    await createAccount(identity(), { email: 'emma@clinic.test', password: 'forgotten-1' });
    await withApp(async (app) => {
      await reach(app, '/auth/login');
      await app.session.click(inPage('login-page', 'Continue with email'));
      await press(app, byText('Forgot password?', 'button'));
      await app.session.type(field('you@example.com', 'forgot-password-page'), 'emma@clinic.test');
      await press(app, byText('Send Code', 'button'));
      await app.session.find(byText('Check your email', 'h1'));

      const reset = async (code: string) => {
        await app.session.type('#one-time-code', code);
        await app.session.type(field('At least 8 characters', 'forgot-password-page'), 'remembered-2');
        await app.session.type(field('Re-enter your new password'), 'remembered-2');
        await app.session.clickText('Reset Password');
      };
      const first = standins.cloud.codes.last('password-reset', 'emma@clinic.test')!;
      expect(await app.session.enabled(coolingDown)).toBe(false);
      standins.cloud.codes.age('password-reset', 'emma@clinic.test', 601);
      await reset(first);
      expect(await pageText(app, 'This code has expired. Request a new one below.')).toBe(true);
      expect(await app.session.enabled(byText('Resend code'))).toBe(true);
      await app.session.clickText('Resend code');
      expect(await pageText(app, 'If an account exists, a new code is on its way.')).toBe(true);

      const second = standins.cloud.codes.last('password-reset', 'emma@clinic.test')!;
      await app.session.clearByKeys(field('At least 8 characters', 'forgot-password-page'));
      await app.session.clearByKeys(field('Re-enter your new password'));
      await reset(second);
      await reach(app, '/dashboard');
      expect(await passwordWorks(identity(), 'emma@clinic.test', 'remembered-2')).toBe(true);
    });
  });
});
