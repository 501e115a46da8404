// Session actions against the identity emulator and the cloud stand-in, both started
// here on free loopback ports.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { Storage } from 'redux-persist';
import { startAuthEmulator } from '../../../standins/identity/emulator.mjs';
import { startCloud } from '../../../standins/cloud/server.mjs';
import { identitySettings } from '../config/settings';
import { createIdentityService, type IdentityService } from '../identity/identityService';
import { createApiClient, identityForApi } from '../api/apiClient';
import { createStateStore } from '../store/stateStore';
import { setOrganization } from '../store/sessionSlice';
import { createSessionActions } from '../session/sessionActions';
import { createUserService } from '../session/userService';

type Emulator = Awaited<ReturnType<typeof startAuthEmulator>>;
type Cloud = Awaited<ReturnType<typeof startCloud>>;

let emulator: Emulator;
let cloud: Cloud;
let identity: IdentityService;
let users: ReturnType<typeof createUserService>;

const password = 'correct horse 42';
const memory: Storage = { getItem: async () => null, setItem: async () => undefined, removeItem: async () => undefined };

beforeAll(async () => {
  [emulator, cloud] = await Promise.all([
    startAuthEmulator({ projectId: identitySettings.projectId }),
    startCloud({ projectId: identitySettings.projectId }),
  ]);
  identity = createIdentityService(identitySettings, { appName: 'live-session-actions', emulatorUrl: emulator.url });
  const apiIdentity = identityForApi(() => identity);
  users = createUserService(
    createApiClient({ base: `${cloud.url}/api`, identity: apiIdentity }),
    createApiClient({ base: `${cloud.url}/v2`, identity: apiIdentity }),
  );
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

function actionsFor(options: { pending?: string } = {}) {
  const { store } = createStateStore(memory);
  const routes: string[] = [];
  const actions = createSessionActions({
    getState: store.getState,
    dispatch: store.dispatch,
    navigate: (path) => routes.push(path),
    identity: {
      currentUser: () => identity.currentUser(),
      signInWithCustomToken: (token) => identity.signInWithCustomToken(token),
      signOut: () => identity.signOut(),
    },
    users,
    readPendingJoin: () => options.pending ?? null,
    clearTempPassword: () => undefined,
    releaseDevice: async () => undefined,
    exchangeGoogleIdToken: async () => {
      throw new Error('not used here');
    },
    exchangeGoogleCode: async () => {
      throw new Error('not used here');
    },
    setLoading: () => undefined,
  });
  return { store, routes, actions };
}

async function account(email: string, verified: boolean) {
  const created = await identity.createAccount(email, password, 'Staff');
  if (verified) {
    await emulator.updateAccount(created.user.uid, { emailVerified: true });
    await identity.reloadUser();
  }
  return created.user.uid;
}

describe('doSignIn with the real services', () => {
  it('an unverified address goes to the verification page, without an error', async () => {
    await account('new@clinic.test', false);
    const { routes, actions } = actionsFor();
    await actions.doSignIn('new@clinic.test');
    expect(routes).toEqual(['/auth/verify-email']);
    expect(identity.currentUser()).not.toBeNull();
  });

  it('a verified address the API does not know goes to welcome, or to the waiting invitation', async () => {
    await account('first@clinic.test', true);
    const plain = actionsFor();
    await plain.actions.doSignIn('first@clinic.test');
    expect(plain.routes).toEqual(['/auth/welcome']);
    const invited = actionsFor({ pending: 'tok 9' });
    await invited.actions.doSignIn('first@clinic.test');
    expect(invited.routes).toEqual(['/join/tok%209']);
  });

  it('a member lands in the kept clinic; after logout the next sign-in lands there again', async () => {
    await account('ann@clinic.test', true);
    cloud.store.seed({
      users: [{ id: 41, email: 'ann@clinic.test', full_name: 'Ann Lee', active: true }],
      organizations: [
        { id: 5, name: 'Alpha Clinic' },
        { id: 12, name: 'Zeta Clinic' },
      ],
      memberships: [
        { userId: 41, organizationId: 5, role: 'member' },
        { userId: 41, organizationId: 12, role: 'owner' },
      ],
    });
    const { store, routes, actions } = actionsFor();
    store.dispatch(setOrganization({ id: 12, name: 'Zeta Clinic' }));
    await actions.doSignIn('ann@clinic.test');
    expect(routes).toEqual(['/dashboard']);
    expect(store.getState().auth.organization).toEqual({ id: 12, name: 'Zeta Clinic', role: 'owner' });
    expect(store.getState().auth.organizations.map((o) => o.name)).toEqual(['Alpha Clinic', 'Zeta Clinic']);

    await actions.logout();
    expect(identity.currentUser()).toBeNull();
    expect(store.getState().auth.organization).toEqual({ id: 12, name: '' });

    await identity.signInWithEmail('ann@clinic.test', password);
    await actions.doSignIn('ann@clinic.test');
    expect(store.getState().auth.organization.id).toBe(12);
    expect(routes).toEqual(['/dashboard', '/auth/login', '/dashboard']);
  });

  it('a temporary password goes to the forced change; the recorded change lifts it', async () => {
    await account('temp@clinic.test', true);
    cloud.store.seed({
      users: [{ id: 50, email: 'temp@clinic.test', active: true, password_reset_required: true }],
      organizations: [{ id: 5, name: 'Alpha Clinic' }],
      memberships: [{ userId: 50, organizationId: 5, role: 'member' }],
    });
    const first = actionsFor({ pending: 'tok' });
    await first.actions.doSignIn('temp@clinic.test');
    expect(first.routes).toEqual(['/auth/force-password']);

    await users.notifyPasswordChanged();
    const second = actionsFor();
    await second.actions.doSignIn('temp@clinic.test');
    expect(second.routes).toEqual(['/dashboard']);
  });

  it('a deactivated account: the server text reaches the page and the identity sign-out follows', async () => {
    await account('gone@clinic.test', true);
    cloud.store.seed({ users: [{ id: 60, email: 'gone@clinic.test', active: false }] });
    const { actions, routes } = actionsFor();
    await expect(actions.doSignIn('gone@clinic.test')).rejects.toThrow('Account has been deactivated');
    expect(routes).toEqual([]);
    expect(identity.currentUser()).toBeNull();
  });
});
