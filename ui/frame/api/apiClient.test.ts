import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { apiBases } from '../config/settings';
import { apiV1, apiV2, buildPath, createApiClient, onForbidden, type ApiIdentity } from './apiClient';
import { setSignInNotice, takeSignInNotice } from './signInNotice';
import { apiFailure } from '../testing/apiFailure';

const BASE = 'http://api.test/api';
const bases = apiBases(BASE);

interface Seen {
  method: string;
  url: string;
  headers: Record<string, string>;
  body: string | null;
}
const seen: Seen[] = [];
let answer: () => Response | Promise<Response> = () => HttpResponse.json({ ok: true });

async function record({ request }: { request: Request }): Promise<Response> {
  const body = request.method === 'GET' || request.method === 'HEAD' ? null : await request.text();
  seen.push({
    method: request.method,
    url: request.url,
    headers: Object.fromEntries(request.headers.entries()),
    body: body === '' ? null : body,
  });
  return answer();
}

const server = setupServer(http.all('http://api.test/*', record));

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterEach(() => {
  server.resetHandlers();
  seen.length = 0;
  answer = () => HttpResponse.json({ ok: true });
  takeSignInNotice();
  window.history.replaceState(null, '', '/');
});
afterAll(() => server.close());

function fakeIdentity(signedIn = true) {
  let n = 0;
  let user = signedIn;
  const calls: string[] = [];
  const identity: ApiIdentity & { calls: string[] } = {
    calls,
    async ready() {
      calls.push('ready');
    },
    hasUser: () => user,
    async freshIdToken() {
      calls.push('token');
      return user ? `token-${++n}` : null;
    },
    async signOut() {
      calls.push('signOut');
      user = false;
    },
  };
  return identity;
}

function client(identity = fakeIdentity()) {
  return { api: createApiClient({ base: bases.v1, identity }), v2: createApiClient({ base: bases.v2, identity }), identity };
}

describe('bases', () => {
  it.each([
    ['https://h.example/api', 'https://h.example/v2'],
    ['https://h.example/api/', 'https://h.example/v2'],
    ['http://127.0.0.1:1/x/api', 'http://127.0.0.1:1/x/v2'],
  ])('%s gives generation 2 base %s', (base, v2) => {
    expect(apiBases(base)).toEqual({ v1: base, v2 });
  });

  it('the page clients use the build settings', async () => {
    // The page's own clients: the configured API base and the page's identity service,
    // where nobody is signed in here.
    const base = import.meta.env.VITE_API_BASE;
    server.use(http.all(`${new URL(base).origin}/*`, record));
    await apiV1.get('/patient/list', { orgId: 3 });
    await apiV2.post('/reports', { organizationId: 7 });
    expect(seen.map((s) => [s.method, s.url, s.body])).toEqual([
      ['GET', `${base}/patient/list?orgId=3`, null],
      ['POST', `${base.replace(/\/api\/?$/, '')}/v2/reports`, '{"organizationId":7}'],
    ]);
    expect(seen.map((s) => s.headers.authorization)).toEqual([undefined, undefined]);
  });
});

describe('query and path', () => {
  it.each([
    ['user', undefined, '/user'],
    ['/user', undefined, '/user'],
    ['/x', {}, '/x?'],
    ['/x', { a: null, b: 0, c: false, d: undefined, e: 'a b&c' }, '/x?b=0&c=false&e=a+b%26c'],
    ['/x', { z: 1, a: 2 }, '/x?z=1&a=2'],
  ] as const)('%s with %o is %s', (path, query, expected) => {
    expect(buildPath(path, query)).toBe(expected);
  });

  it('reaches the same URL with and without the leading slash', async () => {
    const { api } = client();
    await api.get('patient/list', { orgId: 3 });
    await api.get('/patient/list', { orgId: 3 });
    expect(seen.map((s) => s.url)).toEqual([
      'http://api.test/api/patient/list?orgId=3',
      'http://api.test/api/patient/list?orgId=3',
    ]);
  });

  it('sends generation 2 to /v2', async () => {
    const { v2 } = client();
    await v2.get('/reports/filters', { organizationId: 7 });
    expect(seen[0].url).toBe('http://api.test/v2/reports/filters?organizationId=7');
  });
});

describe('body and headers', () => {
  it.each([
    ['POST', undefined, null],
    ['POST', null, null],
    ['POST', {}, '{}'],
    ['PUT', { a: 0, b: false, c: null }, '{"a":0,"b":false,"c":null}'],
    ['POST', 0, '0'],
    ['PUT', false, 'false'],
  ] as const)('%s with %o sends %s', async (method, body, sent) => {
    const { api } = client();
    await (method === 'POST' ? api.post('/x', body) : api.put('/x', body));
    expect(seen[0].body).toBe(sent);
    expect(seen[0].method).toBe(method);
  });

  it('a GET or DELETE never sends a body; Content-Type is always sent', async () => {
    const { api } = client();
    await api.get('/x');
    await api.delete('/x', { orgId: 1 });
    for (const s of seen) {
      expect(s.body).toBeNull();
      expect(s.headers['content-type']).toBe('application/json');
    }
    expect(seen[1].url).toBe('http://api.test/api/x?orgId=1');
  });

  it('waits for the restored state, then refreshes the token for every request', async () => {
    const { api, identity } = client();
    await api.get('/a');
    await api.post('/b', { x: 1 });
    expect(seen.map((s) => s.headers.authorization)).toEqual(['Bearer token-1', 'Bearer token-2']);
    expect(identity.calls).toEqual(['ready', 'token', 'ready', 'token']);
  });

  it('sends no Authorization header when nobody is signed in', async () => {
    const { api } = client(fakeIdentity(false));
    await api.get('/a');
    expect(seen[0].headers.authorization).toBeUndefined();
  });
});

describe('answers', () => {
  it.each([
    ['an empty body', () => new HttpResponse(null, { status: 204 }), null],
    ['an empty 200', () => new HttpResponse('', { status: 200 }), null],
    ['unparseable text', () => new HttpResponse('ok', { status: 200 }), null],
    ['a JSON list', () => HttpResponse.json([1, 2]), [1, 2]],
    ['a JSON object', () => HttpResponse.json({ id: 1 }), { id: 1 }],
  ])('%s yields its parsed value', async (_name, make, value) => {
    answer = make;
    const { api } = client();
    await expect(api.get('/x')).resolves.toEqual(value);
  });
});


describe('failure table', () => {
  const fallback = 'Something went wrong. Please try again.';
  it.each([
    ['HTML 500', () => new HttpResponse('<html>oops</html>', { status: 500 }), fallback, 500, undefined, undefined],
    [
      'message wins over error',
      () => HttpResponse.json({ message: 'Bad input', error: 'bad', code: 'E1' }, { status: 400 }),
      'Bad input',
      400,
      'E1',
      { message: 'Bad input', error: 'bad', code: 'E1' },
    ],
    [
      'empty message falls to error',
      () => HttpResponse.json({ message: '', error: 'Not here' }, { status: 404 }),
      'Not here',
      404,
      undefined,
      { message: '', error: 'Not here' },
    ],
    [
      'code only when text',
      () => HttpResponse.json({ code: 42 }, { status: 409 }),
      fallback,
      409,
      undefined,
      { code: 42 },
    ],
    ['body only when an object', () => HttpResponse.json(['x'], { status: 422 }), fallback, 422, undefined, undefined],
    [
      'retry hint kept in body',
      () => HttpResponse.json({ message: 'Slow down', retryAfterSeconds: 30 }, { status: 429 }),
      'Slow down',
      429,
      undefined,
      { message: 'Slow down', retryAfterSeconds: 30 },
    ],
  ])('%s', async (_name, make, message, status, code, body) => {
    answer = make;
    const { api } = client();
    const error = await apiFailure(api.get('/x'));
    expect(error.name).toBe('ApiError');
    expect(error.message).toBe(message);
    expect(error.status).toBe(status);
    expect(error.code).toBe(code);
    expect(error.body).toEqual(body);
    expect('code' in error).toBe(code !== undefined);
    expect('body' in error).toBe(body !== undefined);
  });

  it.each([
    [{ message: [] }, fallback],
    [{ message: {} }, fallback],
    [{ message: ['Bad input'] }, fallback],
    [{ message: '', error: 42 }, fallback],
    [{ message: 0, error: '' }, fallback],
    [{ message: true, error: { text: 'x' } }, fallback],
    [{ message: null, error: null }, fallback],
    [{ message: [], error: 'Not here' }, 'Not here'],
    [{ message: {}, error: 'Not here' }, 'Not here'],
    [{ message: 42, error: 'Not here' }, 'Not here'],
    [{ error: 'Not here' }, 'Not here'],
    [{ message: 'Bad input', error: 42 }, 'Bad input'],
  ])('%j gives %s: only a non-empty string counts', async (body, message) => {
    answer = () => HttpResponse.json(body, { status: 400 });
    const { api } = client();
    const error = await apiFailure(api.get('/x'));
    expect(error.message).toBe(message);
    expect(error.body).toEqual(body);
  });

  it('a network failure has the fixed text, no status and the cause', async () => {
    answer = () => HttpResponse.error();
    const { api } = client();
    const error = await apiFailure(api.get('/x'));
    expect(error.message).toBe("We couldn't reach the server. Check your connection and try again.");
    expect(error.status).toBeUndefined();
    expect(error.cause).toBeDefined();
  });

  it.each([
    [{ code: 'auth/network-request-failed' }, "We couldn't reach the server. Check your connection and try again.", 'auth/network-request-failed'],
    [{ code: 'auth/user-token-expired' }, 'Your session has expired. Please sign in again.', 'auth/user-token-expired'],
    [new Error('weird'), 'weird', undefined],
    [42, 'Something went wrong. Please try again.', undefined],
  ])('a token failure %o gives %s', async (thrown, message, code) => {
    const identity = fakeIdentity();
    identity.freshIdToken = () => Promise.reject(thrown);
    const { api } = client(identity);
    const error = await apiFailure(api.get('/x'));
    expect([error.message, error.code, error.status]).toEqual([message, code, undefined]);
    expect(error.cause).toBe(thrown);
    expect(seen).toHaveLength(0);
  });
});

describe('sign-in rules', () => {
  it.each([
    // status, body, signed in, path, signs out, notice, listeners
    [401, { message: 'Session invalid' }, true, '/dashboard', true, 'Session invalid', false],
    [401, { message: 'Session invalid' }, false, '/dashboard', false, undefined, false],
    [401, { error: 'Expired' }, true, '/auth/sign-in', true, undefined, false],
    [403, { message: 'Your ACCOUNT HAS BEEN DEACTIVATED' }, true, '/dashboard', true, 'Your ACCOUNT HAS BEEN DEACTIVATED', false],
    [403, { error: 'account', message: 'inactive' }, true, '/x', true, 'inactive', false],
    [403, { error: 'user is deactivated' }, true, '/x', true, 'user is deactivated', false],
    [403, { message: 'Not a member' }, true, '/dashboard', false, undefined, true],
    [403, { message: 'account has been deactivated' }, false, '/dashboard', false, undefined, false],
  ] as const)('%i %o signed in %s on %s', async (status, body, signedIn, path, signsOut, notice, heard) => {
    window.history.replaceState(null, '', path);
    answer = () => HttpResponse.json(body, { status });
    const identity = fakeIdentity(signedIn);
    const heardPaths: string[] = [];
    const off = onForbidden((p) => heardPaths.push(p));
    const { v2 } = client(identity);
    const error = await apiFailure(v2.get('/reports/filters', { organizationId: 7 }));
    off();
    expect(error.status).toBe(status);
    expect(identity.calls.includes('signOut')).toBe(signsOut);
    expect(takeSignInNotice()).toBe(notice);
    expect(heardPaths).toEqual(heard ? ['/reports/filters?organizationId=7'] : []);
  });

  it('a failing sign-out is ignored and the error still raised', async () => {
    answer = () => HttpResponse.json({ message: 'Gone' }, { status: 401 });
    const identity = fakeIdentity();
    identity.signOut = () => Promise.reject(new Error('offline'));
    const { api } = client(identity);
    expect((await apiFailure(api.get('/x'))).message).toBe('Gone');
    expect(takeSignInNotice()).toBe('Gone');
  });

  it('a throwing listener does not stop the others; removed listeners hear nothing', async () => {
    answer = () => HttpResponse.json({ message: 'No' }, { status: 403 });
    const heard: string[] = [];
    const offA = onForbidden(() => {
      throw new Error('listener bug');
    });
    const offB = onForbidden((p) => heard.push(p));
    const offC = onForbidden((p) => heard.push(`c${p}`));
    offC();
    const { api } = client();
    await apiFailure(api.delete('/user/admin/5'));
    offA();
    offB();
    await apiFailure(api.delete('/user/admin/5'));
    expect(heard).toEqual(['/user/admin/5']);
  });

  it('the last stored notice wins when several requests force a sign-out', async () => {
    let n = 0;
    answer = () => HttpResponse.json({ message: `m${++n}` }, { status: 401 });
    const identity = fakeIdentity();
    identity.hasUser = () => true;
    const { api } = client(identity);
    await Promise.all([apiFailure(api.get('/a')), apiFailure(api.get('/b'))]);
    expect(takeSignInNotice()).toBe('m2');
    expect(identity.calls.filter((c) => c === 'signOut')).toHaveLength(2);
  });
});

describe('SignInNotice', () => {
  it('is taken once', () => {
    setSignInNotice('one');
    setSignInNotice('two');
    expect(takeSignInNotice()).toBe('two');
    expect(takeSignInNotice()).toBeUndefined();
  });

  it('spies stay clean', () => {
    expect(vi.isMockFunction(fetch)).toBe(false);
  });
});
