// Against the real identity emulator and the cloud stand-in, both started here on
// free loopback ports.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startAuthEmulator } from '../../../standins/identity/emulator.mjs';
import { startCloud } from '../../../standins/cloud/server.mjs';
import { identitySettings } from '../config/settings';
import { createIdentityService, type IdentityService } from '../identity/identityService';
import { isSignInCancellation, signInErrorMessage } from '../identity/signInErrorText';
import { createApiClient, identityForApi, type Api } from '../api/apiClient';
import { takeSignInNotice } from '../api/signInNotice';
import { apiFailure } from '../testing/apiFailure';

type Emulator = Awaited<ReturnType<typeof startAuthEmulator>>;
type Cloud = Awaited<ReturnType<typeof startCloud>>;

let emulator: Emulator;
let cloud: Cloud;
let identity: IdentityService;
let api: Api;

const email = 'dana@clinic.test';
const password = 'correct horse 42';

beforeAll(async () => {
  [emulator, cloud] = await Promise.all([
    startAuthEmulator({ projectId: identitySettings.projectId }),
    startCloud({ projectId: identitySettings.projectId }),
  ]);
  identity = createIdentityService(identitySettings, { appName: 'live-test', emulatorUrl: emulator.url });
  api = createApiClient({ base: `${cloud.url}/api`, identity: identityForApi(() => identity) });
}, 90_000);

afterAll(async () => {
  await identity?.signOut().catch(() => undefined);
  await Promise.all([emulator?.stop(), cloud?.close()]);
}, 30_000);


describe('with the identity emulator and the cloud stand-in', () => {
  it('signs up, then signs in; a wrong password gets the table text', async () => {
    expect((await emulator.config()).emailPrivacyConfig.enableImprovedEmailPrivacy).toBe(true);
    await identity.ready();
    const created = await identity.createAccount(email, password, 'Dana Moss');
    expect(created.user.displayName).toBe('Dana Moss');
    await identity.signOut();
    expect(identity.currentUser()).toBeNull();

    const wrong = await identity.signInWithEmail(email, 'not it').then(
      () => undefined,
      (e: unknown) => e,
    );
    expect(signInErrorMessage(wrong, 'email')).toBe('Invalid email or password. Please try again.');
    expect(isSignInCancellation(wrong)).toBe(false);

    const signedIn = await identity.signInWithEmail(email, password);
    expect(signedIn.user.email).toBe(email);
    expect(signedIn.user.emailVerified).toBe(false);
  });

  it("a request carries the emulator's fresh token and the stand-in accepts it", async () => {
    const uid = identity.currentUser()!.uid;
    cloud.store.seed({
      users: [{ id: 41, email, full_name: 'Dana Moss', active: true }],
      organizations: [{ id: 7, name: 'North Clinic' }],
      memberships: [{ userId: 41, organizationId: 7, role: 'owner' }],
    });

    const unverified = await apiFailure(api.post('/auth/sync-user', { email }));
    expect([unverified.status, unverified.code]).toEqual([403, 'EMAIL_NOT_VERIFIED']);

    // Verified by an administrator: only a refreshed token carries the new claim.
    await emulator.updateAccount(uid, { emailVerified: true });
    const record = await api.post<Record<string, unknown>>('/auth/sync-user', { email });
    expect(record).toMatchObject({ id: 41, email, full_name: 'Dana Moss' });
    expect(await api.get('user/organizations')).toEqual([{ organization: { id: 7, name: 'North Clinic' }, role: 'owner' }]);
    expect(cloud.log.filter((e) => e.path === '/api/auth/sync-user').map((e) => [e.uid, e.status])).toEqual([
      [uid, 403],
      [uid, 200],
    ]);
  });

  it('a 401 from the service signs the user out and keeps its message for the sign-in page', async () => {
    expect(identity.currentUser()).not.toBeNull();
    cloud.faults.add({ method: 'GET', path: '/api/user/profile', status: 401, body: { message: 'Session revoked' }, times: 1 });
    const error = await apiFailure(api.get('/user/profile'));
    expect([error.status, error.message]).toEqual([401, 'Session revoked']);
    expect(identity.currentUser()).toBeNull();
    expect(takeSignInNotice()).toBe('Session revoked');

    // Signed out: the next request goes without a token and is refused, with no second sign-out.
    const anonymous = await apiFailure(api.get('/user/profile'));
    expect([anonymous.status, anonymous.message]).toEqual([401, 'Missing bearer token']);
    expect(takeSignInNotice()).toBeUndefined();
  });

  it('a deactivated account is signed out on its 403', async () => {
    await identity.signInWithEmail(email, password);
    cloud.store.collection('users').update(41, { active: false });
    const error = await apiFailure(api.get('/user/profile'));
    expect([error.status, error.message]).toEqual([403, 'Account has been deactivated']);
    expect(identity.currentUser()).toBeNull();
    expect(takeSignInNotice()).toBe('Account has been deactivated');
  });

  it('signs in with a custom token and an Apple credential; re-authenticates and changes the password', async () => {
    const unsigned = (claims: Record<string, unknown>) =>
      `${btoa(JSON.stringify({ alg: 'none', typ: 'JWT' }))}.${btoa(JSON.stringify(claims))}.`.replace(/=/g, '');
    const now = Math.floor(Date.now() / 1000);

    const custom = await identity.signInWithCustomToken(
      unsigned({
        uid: 'exchanged-uid',
        aud: 'https://identitytoolkit.googleapis.com/google.identity.identitytoolkit.v1.IdentityToolkit',
        iat: now,
        exp: now + 600,
      }),
    );
    expect(custom.user.uid).toBe('exchanged-uid');

    const apple = await identity.signInWithApple(
      unsigned({ iss: 'https://appleid.apple.com', aud: 'velmora.test', sub: 'apple-sub-1', email: 'ed@clinic.test', iat: now, exp: now + 600 }),
      'raw-nonce',
    );
    expect(apple.user.email).toBe('ed@clinic.test');

    await identity.signInWithEmail(email, password);
    await identity.reauthenticateWithPassword(email, password);
    await identity.changePassword('another horse 43');
    await identity.reloadUser();
    await identity.signOut();
    await expect(identity.signInWithEmail(email, password)).rejects.toMatchObject({ code: 'auth/invalid-credential' });
    await identity.signInWithEmail(email, 'another horse 43');
    expect(identity.currentUser()?.email).toBe(email);
  });
});
