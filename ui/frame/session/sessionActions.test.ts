import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import type { Storage } from 'redux-persist';
import { createApiClient, type ApiIdentity } from '../api/apiClient';
import { ApiError, NETWORK_FAILURE_TEXT } from '../api/apiError';
import { authOrigin } from '../config/settings';
import { exchangeGoogleCode } from '../auth/oauthRequests';
import { createStateStore } from '../store/stateStore';
import { setOrganization, setOrganizations, setUser } from '../store/sessionSlice';
import { createSessionActions, type SessionIdentity } from './sessionActions';
import { createUserService } from './userService';
import { exchangeGoogleIdToken } from './tokenExchange';

const API = 'http://api.test/api';
type Answer = () => Response;
let syncAnswer: Answer;
let organizationsAnswer: Answer;
let exchangeAnswer: Answer;
const synced: unknown[] = [];
const exchanged: { path: string; body: unknown; authorization: string | null; contentType: string | null }[] = [];

const server = setupServer(
  http.post(`${API}/auth/sync-user`, async ({ request }) => {
    synced.push(await request.json());
    return syncAnswer();
  }),
  http.get(`${API}/user/organizations`, () => organizationsAnswer()),
  http.post(`${authOrigin}/api/auth/google/*`, async ({ request }) => {
    exchanged.push({
      path: new URL(request.url).pathname,
      body: await request.json(),
      authorization: request.headers.get('authorization'),
      contentType: request.headers.get('content-type'),
    });
    return exchangeAnswer();
  }),
);
beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());

const memory: Storage = { getItem: async () => null, setItem: async () => undefined, removeItem: async () => undefined };
const apiIdentity: ApiIdentity = {
  ready: async () => undefined,
  hasUser: () => false,
  freshIdToken: async () => 'id-token',
  signOut: async () => undefined,
};
const users = createUserService(createApiClient({ base: API, identity: apiIdentity }), createApiClient({ base: 'http://api.test/v2', identity: apiIdentity }));

const memberships = (...orgs: [number, string][]) => orgs.map(([id, name]) => ({ organization: { id, name }, role: 'member' }));

function setup(options: { pending?: string | null; emailVerified?: boolean; releaseDevice?: () => Promise<void> } = {}) {
  const { store } = createStateStore(memory);
  // Kept from the last sign-in: organization 12.
  store.dispatch(setUser({ id: 99, email: 'old@clinic.test' }));
  store.dispatch(setOrganization({ id: 12, name: 'Old name', role: 'owner' }));
  store.dispatch(setOrganizations([{ id: 12, name: 'Old name' }]));
  const routes: string[] = [];
  const loading: boolean[] = [];
  const calls: string[] = [];
  const identity: SessionIdentity & { signOuts: number } = {
    signOuts: 0,
    currentUser: () => ({ email: 'ann@clinic.test', emailVerified: options.emailVerified ?? true }),
    async signInWithCustomToken(token) {
      calls.push(`custom:${token}`);
      return { user: { email: 'google@clinic.test' } };
    },
    async signOut() {
      calls.push('signOut');
      identity.signOuts += 1;
    },
  };
  const actions = createSessionActions({
    getState: store.getState,
    dispatch: store.dispatch,
    navigate: (path) => routes.push(path),
    identity,
    users,
    readPendingJoin: () => options.pending ?? null,
    clearTempPassword: () => calls.push('clearTempPassword'),
    releaseDevice:
      options.releaseDevice ??
      (async () => {
        calls.push('releaseDevice');
      }),
    exchangeGoogleIdToken,
    exchangeGoogleCode,
    setLoading: (v) => loading.push(v),
  });
  return { store, actions, routes, loading, identity, calls };
}

beforeEach(() => {
  syncAnswer = () => HttpResponse.json({ id: 41, email: 'ann@clinic.test', full_name: 'Ann Lee' });
  organizationsAnswer = () => HttpResponse.json(memberships([12, 'Beta'], [5, 'Alpha']));
  exchangeAnswer = () => HttpResponse.json({ token: 'custom-token', idToken: 'google-id-token' });
  synced.length = 0;
  exchanged.length = 0;
});
afterEach(() => server.resetHandlers());

interface SignInCase {
  name: string;
  sync?: Answer;
  organizations?: Answer;
  pending?: string;
  emailVerified?: boolean;
  route: string | null;
  error?: string;
  organization: { id: number | null; name: string };
  organizationIds: number[];
  userId: number | null;
}

const user = (extra: Record<string, unknown> = {}) => () => HttpResponse.json({ id: 41, email: 'ann@clinic.test', ...extra });
const noOrganizations = () => HttpResponse.json([]);

const cases: SignInCase[] = [
  { name: 'kept 12 of 5 and 12 stays 12, with its listed name', route: '/dashboard', organization: { id: 12, name: 'Beta' }, organizationIds: [5, 12], userId: 41 },
  {
    name: 'kept 12 no longer listed: the first by name',
    organizations: () => HttpResponse.json(memberships([5, 'Zeta'], [7, 'Alpha'])),
    route: '/dashboard',
    organization: { id: 7, name: 'Alpha' },
    organizationIds: [7, 5],
    userId: 41,
  },
  {
    name: 'temporary password and an invitation: the forced change first',
    sync: user({ password_reset_required: true }),
    pending: 'inv 1',
    route: '/auth/force-password',
    organization: { id: 12, name: 'Beta' },
    organizationIds: [5, 12],
    userId: 41,
  },
  {
    name: 'an invitation: the join address, organization chosen as usual',
    pending: 'inv 1',
    organizations: () => HttpResponse.json(memberships([5, 'Alpha'])),
    route: '/join/inv%201',
    organization: { id: 5, name: 'Alpha' },
    organizationIds: [5],
    userId: 41,
  },
  {
    name: 'an invitation and no organization: the join address, current organization left as it was',
    pending: 'inv',
    organizations: noOrganizations,
    route: '/join/inv',
    organization: { id: 12, name: 'Old name' },
    organizationIds: [],
    userId: 41,
  },
  { name: 'no organization: welcome', organizations: noOrganizations, route: '/auth/welcome', organization: { id: 12, name: 'Old name' }, organizationIds: [], userId: 41 },
  {
    name: 'no organization, temporary password: the forced change',
    sync: user({ password_reset_required: true }),
    organizations: noOrganizations,
    route: '/auth/force-password',
    organization: { id: 12, name: 'Old name' },
    organizationIds: [],
    userId: 41,
  },
  {
    name: 'EMAIL_NOT_VERIFIED: verify page, no error',
    sync: () => HttpResponse.json({ message: 'Verify first', code: 'EMAIL_NOT_VERIFIED' }, { status: 403 }),
    route: '/auth/verify-email',
    organization: { id: 12, name: 'Old name' },
    organizationIds: [],
    userId: null,
  },
  {
    name: '404, verified: welcome',
    sync: () => HttpResponse.json({ message: 'User not found' }, { status: 404 }),
    route: '/auth/welcome',
    organization: { id: 12, name: 'Old name' },
    organizationIds: [],
    userId: null,
  },
  {
    name: '404, verified, invitation: the join address',
    sync: () => HttpResponse.json({ message: 'User not found' }, { status: 404 }),
    pending: 'abc',
    route: '/join/abc',
    organization: { id: 12, name: 'Old name' },
    organizationIds: [],
    userId: null,
  },
  {
    name: '404, not verified: verify page even with an invitation',
    sync: () => HttpResponse.json({ message: 'User not found' }, { status: 404 }),
    pending: 'abc',
    emailVerified: false,
    route: '/auth/verify-email',
    organization: { id: 12, name: 'Old name' },
    organizationIds: [],
    userId: null,
  },
  {
    name: 'null answer',
    sync: () => new HttpResponse(null, { status: 200 }),
    route: null,
    error: 'User not found after sign in',
    organization: { id: 12, name: 'Old name' },
    organizationIds: [12],
    userId: 99,
  },
  {
    name: 'empty object answer',
    sync: () => HttpResponse.json({}),
    route: null,
    error: 'User not found after sign in',
    organization: { id: 12, name: 'Old name' },
    organizationIds: [12],
    userId: 99,
  },
  {
    name: 'another sync failure reaches the page',
    sync: () => HttpResponse.json({ message: 'Email does not match the signed-in account' }, { status: 403 }),
    route: null,
    error: 'Email does not match the signed-in account',
    organization: { id: 12, name: 'Old name' },
    organizationIds: [12],
    userId: 99,
  },
  {
    name: 'a failed organization list reaches the page',
    organizations: () => HttpResponse.json({ error: 'Database unavailable' }, { status: 503 }),
    route: null,
    error: 'Database unavailable',
    organization: { id: 12, name: 'Old name' },
    organizationIds: [12],
    userId: 41,
  },
];

describe('doSignIn', () => {
  it.each(cases)('$name', async (c) => {
    if (c.sync) syncAnswer = c.sync;
    if (c.organizations) organizationsAnswer = c.organizations;
    const { store, actions, routes, loading, identity } = setup({ pending: c.pending, emailVerified: c.emailVerified });

    const outcome = await actions.doSignIn('ann@clinic.test').then(
      () => undefined,
      (e: unknown) => e,
    );

    expect(synced).toEqual([{ email: 'ann@clinic.test' }]);
    expect(routes).toEqual(c.route ? [c.route] : []);
    const auth = store.getState().auth;
    expect({ id: auth.organization.id, name: auth.organization.name }).toEqual(c.organization);
    expect(auth.organizations.map((o) => o.id)).toEqual(c.organizationIds);
    expect(auth.user.id ?? null).toBe(c.userId);
    if (c.error) {
      expect((outcome as Error).message).toBe(c.error);
      expect(identity.signOuts).toBe(1);
      expect(loading).toEqual([true, false]);
    } else {
      expect(outcome).toBeUndefined();
      expect(identity.signOuts).toBe(0);
      // Still set: the page that started the sign-in has been left.
      expect(loading).toEqual([true]);
    }
  });

  it('a sync failure other than those reaches the caller as the ApiError', async () => {
    syncAnswer = () => HttpResponse.json({ message: 'Try later', code: 'BUSY' }, { status: 500 });
    const error = await setup().actions.doSignIn('a@b.c').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status: 500, code: 'BUSY', message: 'Try later' });
  });

  it('the kept organization is stored again with its listed role', async () => {
    organizationsAnswer = () => HttpResponse.json([{ organization: { id: 12, name: 'Beta' }, role: 'viewer' }]);
    const { store, actions } = setup();
    await actions.doSignIn('ann@clinic.test');
    expect(store.getState().auth.organization).toEqual({ id: 12, name: 'Beta', role: 'viewer' });
  });
});

describe('doSignInWithGoogle', () => {
  it('exchanges the ID token on the sign-in origin, signs in with the custom token, syncs that e-mail', async () => {
    const { actions, routes, calls } = setup();
    await actions.doSignInWithGoogle('google-id');
    expect(exchanged).toEqual([
      { path: '/api/auth/google/firebase-token', body: { id_token: 'google-id' }, authorization: null, contentType: 'application/json' },
    ]);
    expect(calls).toEqual(['custom:custom-token']);
    expect(synced).toEqual([{ email: 'google@clinic.test' }]);
    expect(routes).toEqual(['/dashboard']);
  });

  it.each<[string, Answer, string]>([
    ['a refusal', () => HttpResponse.json({ message: 'bad token' }, { status: 401 }), 'Could not verify the Google account. Please try again.'],
    ['not JSON', () => new HttpResponse('<html>', { status: 200 }), 'Could not verify the Google account. Please try again.'],
    ['no token', () => HttpResponse.json({ ok: true }), 'Could not verify the Google account. Please try again.'],
    ['no answer', () => HttpResponse.error(), NETWORK_FAILURE_TEXT],
  ])('%s fails with its text, signs out and clears loading', async (_name, answer, text) => {
    exchangeAnswer = answer;
    const { actions, routes, loading, identity, calls } = setup();
    await expect(actions.doSignInWithGoogle('google-id')).rejects.toThrow(text);
    expect([routes, loading, identity.signOuts, calls]).toEqual([[], [true, false], 1, ['signOut']]);
    expect(synced).toEqual([]);
  });
});

describe('doSignInWithGoogleCode', () => {
  it.each<[string, string | undefined, Record<string, string>]>([
    ['without a redirect address', undefined, { code: 'c-1', code_verifier: 'v-1' }],
    ['with one', 'http://127.0.0.1:3000/auth/callback', { code: 'c-1', code_verifier: 'v-1', redirect_uri: 'http://127.0.0.1:3000/auth/callback' }],
  ])('sends the code and verifier %s', async (_name, redirect, body) => {
    const { actions, routes, calls } = setup();
    await actions.doSignInWithGoogleCode('c-1', 'v-1', redirect);
    expect(exchanged.map((e) => [e.path, e.body])).toEqual([['/api/auth/google/token', body]]);
    expect(calls).toEqual(['custom:custom-token']);
    expect(routes).toEqual(['/dashboard']);
  });

  it.each<[string, Answer, string]>([
    ['an error member', () => HttpResponse.json({ error: 'invalid_grant' }, { status: 400 }), 'invalid_grant'],
    ['a refusal without one', () => new HttpResponse(null, { status: 500 }), 'Could not verify the Google account. Please try again.'],
    ['no idToken', () => HttpResponse.json({ token: 'custom-token' }), 'Could not verify the Google account. Please try again.'],
  ])('a refused exchange (%s) reaches the page', async (_name, answer, text) => {
    exchangeAnswer = answer;
    const { actions, identity, loading } = setup();
    await expect(actions.doSignInWithGoogleCode('c', 'v')).rejects.toThrow(text);
    expect([identity.signOuts, loading]).toEqual([1, [true, false]]);
  });
});

describe('logout', () => {
  it('waits for the device clean-up before the identity sign-out, then empties the session', async () => {
    let release!: () => void;
    const released = new Promise<void>((r) => (release = r));
    const { store, actions, routes, calls } = setup({
      releaseDevice: async () => {
        calls.push('releaseDevice');
        await released;
        calls.push('released');
      },
    });
    const done = actions.logout();
    await new Promise((r) => setTimeout(r, 10));
    expect(calls).toEqual(['clearTempPassword', 'releaseDevice']);
    release();
    await done;
    expect(calls).toEqual(['clearTempPassword', 'releaseDevice', 'released', 'signOut']);
    const auth = store.getState().auth;
    expect(auth.user.id).toBeNull();
    expect(auth.organization).toEqual({ id: 12, name: '' });
    expect(auth.organizations).toEqual([]);
    expect(routes).toEqual(['/auth/login']);
  });

  it('a failed step is logged and passed on; the remaining steps do not run', async () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { store, actions, routes, identity } = setup();
    identity.signOut = async () => {
      throw new Error('network down');
    };
    await expect(actions.logout()).rejects.toThrow('network down');
    expect(logged).toHaveBeenCalledWith('Error during logout:', expect.objectContaining({ message: 'network down' }));
    expect(store.getState().auth.user.id).toBe(99);
    expect(store.getState().auth.organization.name).toBe('Old name');
    expect(routes).toEqual([]);
  });
});
