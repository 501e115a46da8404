// Session services for component tests: a memory store, a recorded identity, canned
// cloud answers and token exchanges, no network.
import type { Storage } from 'redux-persist';
import { createStateStore } from '../store/stateStore';
import type { SessionServices } from '../session/useSessionActions';
import type { Organization } from '../domain';

const memory: Storage = { getItem: async () => null, setItem: async () => undefined, removeItem: async () => undefined };

export interface FakeSession {
  services: SessionServices;
  store: ReturnType<typeof createStateStore>['store'];
  /** What was called, in order ("sync:<email>", "custom:<token>", "code:<code>:<verifier>", …). */
  calls: string[];
  /** Holds the sync answer until released (to watch `loading`). */
  holdSync(): () => void;
}

export function createFakeSession(options: { organizations?: Organization[] } = {}): FakeSession {
  const { store } = createStateStore(memory);
  const calls: string[] = [];
  let gate: Promise<void> = Promise.resolve();
  const services: SessionServices = {
    getState: store.getState,
    dispatch: store.dispatch,
    identity: {
      currentUser: () => ({ email: 'ann@clinic.test', emailVerified: true }),
      async signInWithCustomToken(token) {
        calls.push(`custom:${token}`);
        return { user: { email: 'ann@clinic.test' } };
      },
      async signOut() {
        calls.push('signOut');
      },
    },
    users: {
      async syncUser(email) {
        calls.push(`sync:${email}`);
        await gate;
        return { id: 41, email };
      },
      getMyOrganizations: async () => options.organizations ?? [{ id: 12, name: 'North Clinic', role: 'owner' }],
    },
    readPendingJoin: () => null,
    clearTempPassword: () => calls.push('clearTempPassword'),
    releaseDevice: async () => {
      calls.push('releaseDevice');
    },
    async exchangeGoogleIdToken(idToken) {
      calls.push(`idToken:${idToken}`);
      return 'custom-from-id-token';
    },
    async exchangeGoogleCode(code, verifier, redirectUri) {
      calls.push(`code:${code}:${verifier}${redirectUri ? `:${redirectUri}` : ''}`);
      return { token: 'custom-from-code', idToken: 'google-id' };
    },
  };
  return {
    services,
    store,
    calls,
    holdSync() {
      let release!: () => void;
      gate = new Promise<void>((r) => (release = r));
      return release;
    },
  };
}
