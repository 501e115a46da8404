// The account code routes against the identity emulator: a verification marks the address
// verified, a reset sets the password, both through the stand-in's administrator calls.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { startAuthEmulator } from '../../../standins/identity/emulator.mjs';
import { startCloud } from '../../../standins/cloud/server.mjs';
import { identitySettings } from '../config/settings';
import { createIdentityService, type IdentityService } from '../identity/identityService';
import { createApiClient, identityForApi } from '../api/apiClient';
import { createAccountService } from '../session/accountService';

type Emulator = Awaited<ReturnType<typeof startAuthEmulator>>;
type Cloud = Awaited<ReturnType<typeof startCloud>>;

let emulator: Emulator;
let cloud: Cloud;
let identity: IdentityService;
let account: ReturnType<typeof createAccountService>;

beforeAll(async () => {
  emulator = await startAuthEmulator({ projectId: identitySettings.projectId });
  cloud = await startCloud({ projectId: identitySettings.projectId, signIn: { identityUrl: emulator.url } });
  identity = createIdentityService(identitySettings, { appName: 'live-account-codes', emulatorUrl: emulator.url });
  account = createAccountService(createApiClient({ base: `${cloud.url}/v2`, identity: identityForApi(() => identity) }));
}, 90_000);

afterAll(async () => {
  await identity?.signOut().catch(() => undefined);
  await Promise.all([emulator?.stop(), cloud?.close()]);
}, 30_000);

beforeEach(async () => {
  await identity.signOut();
  await emulator.resetAccounts();
  cloud.store.reset({});
});

describe('account codes on the emulator', () => {
  it('a verified code marks the identity account verified; the next send says so', async () => {
    await identity.createAccount('new@clinic.test', 'first-pass-1', 'New Person');
    expect(identity.currentUser()?.emailVerified).toBe(false);
    expect(await account.sendVerificationCode()).toEqual({ resendAfterSeconds: 60 });
    await account.verifyEmail(cloud.codes.last('verify-email', 'new@clinic.test')!);
    await identity.reloadUser();
    expect(identity.currentUser()?.emailVerified).toBe(true);
    expect(await account.sendVerificationCode()).toEqual({ alreadyVerified: true });
  });

  it('a reset sets the password: the new one signs in, the old one no longer', async () => {
    await identity.createAccount('ann@clinic.test', 'first-pass-1', 'Ann');
    await identity.signOut();
    await account.sendPasswordReset('ann@clinic.test');
    await account.confirmPasswordReset('ann@clinic.test', cloud.codes.last('password-reset', 'ann@clinic.test')!, 'second-pass-2');
    await expect(identity.signInWithEmail('ann@clinic.test', 'first-pass-1')).rejects.toThrow();
    await identity.signInWithEmail('ann@clinic.test', 'second-pass-2');
    expect(identity.currentUser()?.email).toBe('ann@clinic.test');
  });

  it('a code for an address without an account resets nothing', async () => {
    await account.sendPasswordReset('nobody@clinic.test');
    await expect(
      account.confirmPasswordReset('nobody@clinic.test', cloud.codes.last('password-reset', 'nobody@clinic.test')!, 'second-pass-2'),
    ).rejects.toMatchObject({ code: 'INVALID_CODE' });
  });
});
