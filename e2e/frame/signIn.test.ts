// Google and Apple sign-in in the real window: the system browser (the test desktop's
// recorder) runs the fake provider pages, their return reaches the program through a second
// launch, and the sign-in ends in the clinic the user belongs to.
import { spawnSync } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startStandins, type Standins } from '../lib/standins';
import { eventually, testDesktop, type TestDesktop } from '../plugins/desktop';
import { ProgramSession, programPath } from '../plugins/session';
import { signOutThroughMenu } from './page';

const program = programPath();

const GOOGLE_USER = { id: 1, email: 'staff@clinic.test', full_name: 'Clinic Staff' };
const APPLE_USER = { id: 2, email: 'apple.staff@clinic.test', full_name: 'Apple Staff' };
const APPLE_ACCOUNT = { sub: '000002.apple.staff', email: APPLE_USER.email, name: APPLE_USER.full_name };
const RIVERSIDE = { id: 12, name: 'Riverside Clinic' };
// Sorts before Riverside: the first by name.
const ALDER = { id: 5, name: 'Alder Clinic' };

let standins: Standins;
let desktop: TestDesktop;
beforeAll(async () => {
  standins = await startStandins({
    seed: {
      users: [GOOGLE_USER, APPLE_USER].map((u) => ({ ...u, active: true, password_reset_required: false })),
      organizations: [RIVERSIDE, ALDER],
      memberships: [
        { userId: GOOGLE_USER.id, organizationId: RIVERSIDE.id, role: 'owner' },
        { userId: APPLE_USER.id, organizationId: RIVERSIDE.id, role: 'member' },
      ],
    },
  });
  if (program) desktop = await testDesktop(program, standins.settings);
});
afterAll(async () => {
  await desktop?.remove();
  await standins?.stop();
});

type Provider = 'google' | 'apple';
const buttonId = (provider: Provider) => `${provider}-sign-in`;

interface PageState {
  path: string;
  splash: boolean;
  button: { disabled: boolean; text: string } | null;
  error: string | null;
  stored: { organization: { id?: number } | null; organizations: { id: number }[] } | null;
}

const pageState = (session: ProgramSession, provider: Provider) =>
  session.script<PageState>(
    `const [id, done] = arguments;
     const q = (t) => document.querySelector('[data-testid="' + t + '"]');
     const button = q(id);
     let stored = null;
     try {
       const p = JSON.parse(localStorage.getItem('persist:auth') || '{}');
       stored = { organization: JSON.parse(p.organization || 'null'), organizations: JSON.parse(p.organizations || '[]') };
     } catch {}
     done({
       path: location.pathname,
       splash: !!document.getElementById('startup-splash'),
       button: button ? { disabled: button.disabled, text: button.textContent } : null,
       error: document.querySelector('[role="alert"]')?.textContent ?? null,
       stored,
     });`,
    [buttonId(provider)],
  );

async function until(session: ProgramSession, provider: Provider, ok: (s: PageState) => boolean, ms = 20_000): Promise<PageState> {
  let last: PageState | undefined;
  try {
    return await eventually(async () => {
      last = await pageState(session, provider).catch(() => undefined);
      return last && ok(last) ? last : undefined;
    }, ms);
  } catch {
    throw new Error(`page never reached the expected state; last: ${JSON.stringify(last)}`);
  }
}

const usable = (s: PageState) => !s.splash && s.path === '/auth/login' && s.button !== null && !s.button.disabled;

async function openSignedOut(provider: Provider): Promise<ProgramSession> {
  const session = await ProgramSession.start(program, [], desktop.env);
  try {
    await until(session, provider, usable);
  } catch (error) {
    // A program left running would take the next start (one copy runs at a time).
    await session.close();
    throw error;
  }
  return session;
}

async function press(session: ProgramSession, provider: Provider): Promise<string> {
  const before = desktop.opened().length;
  await session.driver.click(`[data-testid="${buttonId(provider)}"]`);
  // The address the system browser was given.
  return eventually(() => desktop.opened()[before]);
}

const requestsOf = (provider: Provider) => standins.cloud.providers.requests.filter((r) => r.provider === provider);

// The stored identity session goes (as when it has lapsed); the stored clinic stays. Every API
// call refreshes the identity token, which stores the session again: a request still on its way
// would bring it back, so from here on this page cannot store it.
async function clearIdentitySession(session: ProgramSession): Promise<void> {
  await session.script(
    `const done = arguments[0];
     const identity = (key) => String(key).startsWith('firebase:authUser:');
     const plainSet = Storage.prototype.setItem;
     Storage.prototype.setItem = function (key, value) { if (!identity(key)) plainSet.call(this, key, value); };
     for (const key of Object.keys(localStorage)) if (identity(key)) localStorage.removeItem(key);
     done(null);`,
  );
}

function secondLaunch(url: string): void {
  expect(spawnSync(program, [url], { env: desktop.env, timeout: 10_000 }).status).toBe(0);
}

describe.skipIf(!program).each([
  { provider: 'google' as const, user: GOOGLE_USER, returnPrefix: 'velmora://auth/callback' },
  { provider: 'apple' as const, user: APPLE_USER, returnPrefix: 'velmora://auth/apple' },
])('$provider through the system browser', ({ provider, user, returnPrefix }) => {
  test('the return, a second launch, signs in to the one clinic; given another, the next sign-in keeps it', async () => {
    standins.cloud.providers.clear();
    if (provider === 'apple') standins.cloud.providers.next('apple', { account: APPLE_ACCOUNT });
    let session = await openSignedOut(provider);
    try {
      const address = await press(session, provider);
      // The button is usable as soon as the browser has the request.
      const signedIn = await until(session, provider, (s) => s.path === '/dashboard' && !!s.stored?.organization?.id && !!s.stored.organizations.length);
      expect(signedIn.stored?.organization?.id).toBe(RIVERSIDE.id);
      expect(signedIn.stored?.organizations.map((o) => o.id)).toEqual([RIVERSIDE.id]);

      const [request] = requestsOf(provider);
      expect(address).toContain(provider === 'google' ? '/o/oauth2/v2/auth?' : '/auth/authorize?');
      if (provider === 'google') {
        // The code exchange checked the verifier against this S256 challenge.
        expect(request.query).toMatchObject({ code_challenge_method: 'S256', redirect_uri: `${standins.settings.VITE_AUTH_ORIGIN}/auth/callback` });
      } else {
        expect(request.query.nonce).toMatch(/^[0-9a-f]{64}$/);
        expect(request.query.response_mode).toBe('form_post');
      }

      // Given a second clinic that sorts first; the identity session is gone at the next start.
      standins.cloud.store.collection('memberships').insert({ userId: user.id, organizationId: ALDER.id, role: 'member' });
      await clearIdentitySession(session);
      await session.close();
      if (provider === 'apple') standins.cloud.providers.next('apple', { account: APPLE_ACCOUNT });
      session = await openSignedOut(provider);
      await press(session, provider);
      const again = await until(session, provider, (s) => s.path === '/dashboard' && !!s.stored?.organization?.id && s.stored.organizations.length === 2);
      expect(again.stored?.organization?.id).toBe(RIVERSIDE.id);
      expect(again.stored?.organizations.map((o) => o.id)).toEqual([ALDER.id, RIVERSIDE.id]);

      await signOutThroughMenu(session.driver);
      const out = await until(session, provider, usable);
      expect(out.stored?.organization?.id).toBe(RIVERSIDE.id);
    } finally {
      await session.close();
    }
  });

  test('a held page leaves the button usable, a refusal shows nothing, another state has expired', async () => {
    standins.cloud.providers.clear();
    const session = await openSignedOut(provider);
    try {
      // The provider's page waits for the user: the button is usable again.
      standins.cloud.providers.next(provider, { hold: true });
      await press(session, provider);
      await eventually(() => (requestsOf(provider).length === 1 ? true : undefined));
      const held = await until(session, provider, usable);
      expect(held.error).toBeNull();

      // A new press replaces the held attempt; the provider refuses it: nothing is shown.
      standins.cloud.providers.next(provider, { error: 'access_denied' });
      await press(session, provider);
      await eventually(() => (requestsOf(provider).length === 2 ? true : undefined));
      await new Promise((r) => setTimeout(r, 1500));
      const refused = await until(session, provider, usable);
      expect(refused.error).toBeNull();

      // A return carrying the state of an earlier attempt fails the check of the running one.
      standins.cloud.providers.next(provider, { hold: true });
      await press(session, provider);
      await eventually(() => (requestsOf(provider).length === 3 ? true : undefined));
      const stale = requestsOf(provider)[0].query.state;
      secondLaunch(`${returnPrefix}?${provider === 'google' ? 'code=stale-code' : 'id_token=stale-token'}&state=${encodeURIComponent(stale)}`);
      const expired = await until(session, provider, (s) => s.error !== null);
      expect(expired.error).toBe('This sign-in link has expired. Please try again.');
      expect(expired.path).toBe('/auth/login');
      expect(expired.button?.disabled).toBe(false);
    } finally {
      await session.close();
    }
  });
});
