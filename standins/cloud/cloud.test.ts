// @vitest-environment node
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startCloud } from './server.mjs';
import { makeEmulatorIdToken } from './emulatorToken.mjs';

type Cloud = Awaited<ReturnType<typeof startCloud>>;
let cloud: Cloud;

const PROJECT = 'demo-velmora';
const nowSeconds = () => Math.floor(Date.now() / 1000);

function token(overrides: Record<string, unknown> = {}) {
  return makeEmulatorIdToken({
    iss: `https://securetoken.google.com/${PROJECT}`,
    aud: PROJECT,
    sub: 'uid-ann',
    user_id: 'uid-ann',
    email: 'ann@clinic.test',
    email_verified: true,
    iat: nowSeconds(),
    exp: nowSeconds() + 3600,
    ...overrides,
  });
}

const seed = {
  users: [
    { id: 1, email: 'Ann@Clinic.test', full_name: 'Ann Lee', system_role: 'user', active: true, password_reset_required: false },
    { id: 2, email: 'bob@clinic.test', full_name: 'Bob', active: false, uid: 'uid-bob' },
  ],
  organizations: [
    { id: 10, name: 'Zeta Clinic' },
    { id: 11, name: 'Alpha Clinic' },
  ],
  memberships: [
    { userId: 1, organizationId: 10, role: 'owner' },
    { userId: 1, organizationId: 11, role: 'member' },
  ],
};

async function call(method: string, path: string, init: { body?: unknown; auth?: string | null; headers?: Record<string, string> } = {}) {
  const headers: Record<string, string> = { 'Content-Type': 'application/json', ...init.headers };
  const auth = init.auth === undefined ? token() : init.auth;
  if (auth !== null) headers.Authorization = `Bearer ${auth}`;
  const answer = await fetch(cloud.url + path, {
    method,
    headers,
    body: init.body === undefined ? undefined : JSON.stringify(init.body),
  });
  const text = await answer.text();
  return { status: answer.status, headers: answer.headers, body: text ? JSON.parse(text) : null };
}

beforeAll(async () => {
  cloud = await startCloud({ projectId: PROJECT, seed, admin: true });
});
afterEach(() => {
  cloud.store.reset(seed);
  cloud.faults.clear();
  cloud.log.length = 0;
});
afterAll(() => cloud.close());

describe('health and CORS', () => {
  it('answers the health probe without a token, naming itself', async () => {
    expect(await call('GET', '/v2/health', { auth: null })).toMatchObject({
      status: 200,
      body: { status: 'ok', service: 'velmora cloud stand-in' },
    });
  });

  it.each(['app://localhost', 'http://127.0.0.1:3000', 'http://localhost:3000'])('allows %s on every route', async (origin) => {
    for (const path of ['/api/user/profile', '/v2/anything/at/all', '/api/auth/sync-user']) {
      const answer = await fetch(cloud.url + path, {
        method: 'OPTIONS',
        headers: { Origin: origin, 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'authorization,content-type' },
      });
      expect(answer.status).toBe(204);
      expect(answer.headers.get('access-control-allow-origin')).toBe(origin);
      expect(answer.headers.get('access-control-allow-headers')).toBe('Authorization, Content-Type');
      expect(answer.headers.get('access-control-allow-methods')).toContain('PUT');
    }
    const real = await call('GET', '/api/user/profile', { headers: { Origin: origin } });
    expect(real.headers.get('access-control-allow-origin')).toBe(origin);
  });

  it('does not allow other origins', async () => {
    const answer = await call('GET', '/v2/health', { headers: { Origin: 'https://evil.test' } });
    expect(answer.headers.get('access-control-allow-origin')).toBeNull();
  });
});

describe('bearer tokens', () => {
  it.each([
    ['missing', null, 'Missing bearer token'],
    ['garbage', 'abc', 'Malformed token'],
    ['expired', token({ exp: nowSeconds() - 10 }), 'Token expired'],
    ['wrong audience', token({ aud: 'demo-other' }), 'Token audience mismatch'],
    ['wrong issuer', token({ iss: 'https://securetoken.google.com/demo-other' }), 'Token issuer mismatch'],
  ])('%s → 401 with a message', async (_name, auth, message) => {
    const answer = await call('GET', '/api/user/profile', { auth });
    expect(answer).toMatchObject({ status: 401, body: { message } });
    expect(answer.headers.get('content-type')).toContain('application/json');
  });
});

describe('user routes', () => {
  it('sync-user binds a seeded user by e-mail and answers the record', async () => {
    const answer = await call('POST', '/api/auth/sync-user', { body: { email: 'ann@clinic.test' } });
    expect(answer.status).toBe(200);
    expect(answer.body).toMatchObject({ id: 1, full_name: 'Ann Lee', email: 'Ann@Clinic.test', password_reset_required: false });
    expect(answer.body.last_login_at).toEqual(expect.any(String));
    expect(answer.body.uid).toBeUndefined();
    expect(cloud.store.collection('users').get(1)?.uid).toBe('uid-ann');
  });

  it.each([
    ['unknown account', token({ sub: 'uid-x', email: 'x@clinic.test' }), 'x@clinic.test', 404, { message: 'User not found' }],
    ['unverified address', token({ email_verified: false }), 'ann@clinic.test', 403, { code: 'EMAIL_NOT_VERIFIED' }],
    ['deactivated', token({ sub: 'uid-bob', email: 'bob@clinic.test' }), 'bob@clinic.test', 403, { message: 'Account has been deactivated' }],
    ['another address', token(), 'bob@clinic.test', 403, {}],
  ])('sync-user: %s', async (_name, auth, email, status, body) => {
    expect(await call('POST', '/api/auth/sync-user', { auth, body: { email } })).toMatchObject({ status, body });
  });

  it('profile, organizations, rename and delete', async () => {
    expect((await call('GET', '/api/user/profile')).body).toMatchObject({ id: 1, full_name: 'Ann Lee' });
    expect((await call('GET', '/api/user/organizations')).body).toEqual([
      { organization: { id: 10, name: 'Zeta Clinic' }, role: 'owner' },
      { organization: { id: 11, name: 'Alpha Clinic' }, role: 'member' },
    ]);
    expect((await call('PUT', '/api/user', { body: { name: ' Ann B. Lee ' } })).body).toMatchObject({ full_name: 'Ann B. Lee' });
    expect((await call('PUT', '/api/user', { body: {} })).status).toBe(400);
    expect((await call('DELETE', '/api/user')).status).toBe(200);
    expect(await call('GET', '/api/user/profile')).toMatchObject({ status: 403, body: { message: 'Account has been deactivated' } });
    expect(cloud.store.collection('users').get(1)).toMatchObject({ active: false });
  });

  it('a recorded password change lifts the forced change', async () => {
    cloud.store.collection('users').update(1, { password_reset_required: true });
    const answer = await call('POST', '/v2/account/password-changed');
    expect(answer).toMatchObject({ status: 200, body: { user: { id: 1, password_reset_required: false } } });
    expect(cloud.store.collection('users').get(1)?.password_reset_required).toBe(false);
    expect((await call('POST', '/v2/account/password-changed', { auth: null })).status).toBe(401);
  });

  it('unknown paths and methods', async () => {
    expect((await call('GET', '/api/nothing')).status).toBe(404);
    expect((await call('PATCH', '/api/user/profile')).status).toBe(405);
  });
});

describe('faults and the request log', () => {
  it('answers an injected status and body, a given number of times', async () => {
    cloud.faults.add({ method: 'GET', path: '/api/user/profile', status: 500, body: '<html>down</html>', times: 1 });
    const first = await fetch(`${cloud.url}/api/user/profile`);
    expect([first.status, await first.text()]).toEqual([500, '<html>down</html>']);
    expect((await call('GET', '/api/user/profile')).status).toBe(200);
  });

  it('delays, hangs and drops', async () => {
    cloud.faults.add({ path: '/v2/health', delayMs: 150, times: 1 });
    const started = Date.now();
    expect((await call('GET', '/v2/health', { auth: null })).status).toBe(200);
    expect(Date.now() - started).toBeGreaterThanOrEqual(140);

    cloud.faults.add({ path: '/v2/health', hang: true, times: 1 });
    await expect(fetch(`${cloud.url}/v2/health`, { signal: AbortSignal.timeout(300) })).rejects.toThrow();

    cloud.faults.add({ path: '/v2/health', drop: true, times: 1 });
    await expect(fetch(`${cloud.url}/v2/health`)).rejects.toThrow();
    expect((await call('GET', '/v2/health', { auth: null })).status).toBe(200);
  });

  it('matches a fault by route pattern too', async () => {
    cloud.router.get('/api/things/:id', (ctx: { params: Record<string, string> }) => ({ id: ctx.params.id }), { auth: false });
    cloud.faults.add({ path: '/api/things/:id', status: 503, body: { message: 'busy' } });
    expect(await call('GET', '/api/things/9')).toMatchObject({ status: 503, body: { message: 'busy' } });
  });

  it('logs requests without keeping tokens', async () => {
    await call('POST', '/api/auth/sync-user', { body: { email: 'ann@clinic.test' }, headers: { Origin: 'app://localhost' } });
    await call('GET', '/api/user/profile', { auth: null });
    expect(cloud.log).toMatchObject([
      { method: 'POST', path: '/api/auth/sync-user', body: { email: 'ann@clinic.test' }, hasAuthorization: true, uid: 'uid-ann', status: 200, origin: 'app://localhost', contentType: 'application/json' },
      { method: 'GET', path: '/api/user/profile', hasAuthorization: false, status: 401 },
    ]);
    expect(JSON.stringify(cloud.log)).not.toContain(token().slice(0, 20));
  });

  it('keeps credentials sent in bodies and queries out of the log', async () => {
    cloud.router.post('/api/auth/echo', (ctx: { body: unknown }) => ctx.body, { auth: false });
    const body = { id_token: 'secret-1', nested: [{ leaseToken: 'secret-2', password: 'secret-3', name: 'kept' }], code_verifier: 'secret-4' };
    const answer = await call('POST', '/api/auth/echo?refresh_token=secret-5&orgId=3', { auth: null, body });
    expect(answer.body).toEqual(body);
    expect(cloud.log[0]).toMatchObject({
      query: { refresh_token: '<redacted>', orgId: '3' },
      body: { id_token: '<redacted>', nested: [{ leaseToken: '<redacted>', password: '<redacted>', name: 'kept' }], code_verifier: '<redacted>' },
    });
    expect(JSON.stringify(cloud.log)).not.toContain('secret-');
  });

  it('is driven through the admin routes as well', async () => {
    const post = (path: string, body: unknown) =>
      fetch(cloud.url + path, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
    await post('/__admin/seed', { users: [{ id: 5, email: 'cy@clinic.test', uid: 'uid-cy' }] });
    await post('/__admin/faults', { method: 'PUT', path: '/api/user', status: 418, body: { message: 'teapot' } });
    expect((await call('GET', '/api/user/profile', { auth: token({ sub: 'uid-cy', email: 'cy@clinic.test' }) })).body).toMatchObject({ id: 5 });
    expect((await call('PUT', '/api/user', { body: { name: 'x' } })).status).toBe(418);
    const log = await (await fetch(`${cloud.url}/__admin/log`)).json();
    expect(log.map((e: { path: string }) => e.path)).toEqual(['/api/user/profile', '/api/user']);
  });
});
