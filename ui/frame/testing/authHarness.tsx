// Sign-in pages under test: a memory router, a memory store, a recorded identity, the
// cloud services over a test API address (answered by MSW) and fake session services.
import type { ReactNode } from 'react';
import { render } from '@testing-library/react';
import { Provider } from 'react-redux';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { createApiClient, type ApiIdentity } from '../api/apiClient';
import { AuthServicesProvider, type AuthIdentity, type AuthServices, type AuthUser } from '../auth/authServices';
import { createClinicService } from '../invitations/clinicService';
import { createInvitationService } from '../invitations/invitationService';
import { ToastProvider } from '../kit/feedback/ToastService';
import { createAccountService } from '../session/accountService';
import { createUserService } from '../session/userService';
import { createFakeSession, type FakeSession } from './fakeSession';

export const TEST_API = 'http://api.test';

const apiIdentity: ApiIdentity = { ready: async () => undefined, hasUser: () => true, freshIdToken: async () => 'token', signOut: async () => undefined };
const v1 = createApiClient({ base: `${TEST_API}/api`, identity: apiIdentity });
const v2 = createApiClient({ base: `${TEST_API}/v2`, identity: apiIdentity });

export type IdentityMethod = Exclude<keyof AuthIdentity, 'currentUser'>;

export interface FakeIdentity extends AuthIdentity {
  user: AuthUser | null;
  /** Method calls in order, e.g. "signInWithEmail:ann@clinic.test:secret-pw". */
  calls: string[];
  /** A failure per method (thrown once per entry, in order). */
  failures: Partial<Record<IdentityMethod, unknown[]>>;
  /** Runs on reloadUser (to flip the verified flag). */
  onReload?: () => void;
}

export function createFakeIdentity(user: Partial<AuthUser> | null = {}): FakeIdentity {
  const fake: FakeIdentity = {
    user: user === null ? null : { email: 'ann@clinic.test', emailVerified: true, displayName: null, ...user },
    calls: [],
    failures: {},
    ready: async () => undefined,
    currentUser: () => fake.user,
    reloadUser: (...args) => step('reloadUser', args, () => fake.onReload?.()),
    signInWithEmail: (...args) => step('signInWithEmail', args),
    createAccount: (...args) => step('createAccount', args),
    signInWithApple: (...args) => step('signInWithApple', args, () => ({ user: { email: fake.user?.email ?? null } })),
    reauthenticateWithGoogle: (...args) => step('reauthenticateWithGoogle', args),
    reauthenticateWithApple: (...args) => step('reauthenticateWithApple', args),
    reauthenticateWithPassword: (...args) => step('reauthenticateWithPassword', args),
    changePassword: (...args) => step('changePassword', args, () => undefined),
  };
  async function step<T>(name: IdentityMethod, args: unknown[], result?: () => T): Promise<T> {
    fake.calls.push([name, ...args].join(':'));
    const failure = fake.failures[name]?.shift();
    if (failure !== undefined) throw failure;
    return result ? result() : (undefined as T);
  }
  return fake;
}

export function identityError(code: string): Error {
  return Object.assign(new Error(`Firebase: Error (${code}).`), { code });
}

export interface AuthHarness {
  identity: FakeIdentity;
  session: FakeSession;
  services: AuthServices;
  referral: { code: string | null; cleared: boolean };
}

export function createAuthHarness(options: { user?: Partial<AuthUser> | null; session?: FakeSession } = {}): AuthHarness {
  const identity = createFakeIdentity(options.user);
  const session = options.session ?? createFakeSession();
  const referral = { code: null as string | null, cleared: false };
  const services: AuthServices = {
    identity,
    account: createAccountService(v2),
    users: createUserService(v1, v2),
    invitations: createInvitationService(v2),
    clinics: createClinicService(v2),
    exchangeGoogleCode: async () => ({ token: 'custom', idToken: 'google-id' }),
    referral: {
      read: () => referral.code,
      clear: () => {
        referral.cleared = true;
      },
    },
    session: {
      ...session.services,
      // The fake session's identity answers with the page's fake user.
      identity: { ...session.services.identity, currentUser: () => identity.user && { email: identity.user.email, emailVerified: identity.user.emailVerified } },
    },
  };
  return { identity, session, services, referral };
}

function Where() {
  const location = useLocation();
  return <output data-testid="where">{location.pathname + location.search}</output>;
}

/** Renders the routes at the address; the current address is in [data-testid=where]. */
export function renderAuth(harness: AuthHarness, at: string, routes: ReactNode) {
  return render(
    <Provider store={harness.session.store}>
      <AuthServicesProvider services={harness.services}>
        <ToastProvider>
          <MemoryRouter initialEntries={[at]}>
            <Routes>
              {routes}
              <Route path="*" element={<p>elsewhere</p>} />
            </Routes>
            <Where />
          </MemoryRouter>
        </ToastProvider>
      </AuthServicesProvider>
    </Provider>,
  );
}
