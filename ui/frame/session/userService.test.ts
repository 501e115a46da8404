import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { http, HttpResponse, type JsonBodyType } from 'msw';
import { setupServer } from 'msw/node';
import { createApiClient, type ApiIdentity } from '../api/apiClient';
import { createUserService } from './userService';

const seen: { method: string; url: string; body: string }[] = [];
let answer: JsonBodyType = null;
const server = setupServer(
  http.all('http://api.test/*', async ({ request }) => {
    seen.push({ method: request.method, url: request.url, body: request.method === 'GET' ? '' : await request.text() });
    return HttpResponse.json(answer);
  }),
);
beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterEach(() => {
  seen.length = 0;
  answer = null;
});
afterAll(() => server.close());

const identity: ApiIdentity = { ready: async () => undefined, hasUser: () => true, freshIdToken: async () => 't', signOut: async () => undefined };
const users = createUserService(
  createApiClient({ base: 'http://api.test/api', identity }),
  createApiClient({ base: 'http://api.test/v2', identity }),
);

describe('UserService', () => {
  it('organizations become Organizations sorted by name', async () => {
    answer = [
      { organization: { id: 12, name: 'North Clinic' }, role: 'owner' },
      { organization: { id: 5, name: 'east clinic' }, role: 'member' },
      { organization: { id: 7, name: 'Bay Clinic' } },
    ];
    expect(await users.getMyOrganizations()).toEqual([
      { id: 7, name: 'Bay Clinic' },
      { id: 5, name: 'east clinic', role: 'member' },
      { id: 12, name: 'North Clinic', role: 'owner' },
    ]);
    expect(seen).toEqual([{ method: 'GET', url: 'http://api.test/api/user/organizations', body: '' }]);
  });

  it.each<[string, () => Promise<unknown>, JsonBodyType, { method: string; url: string; body: string }, unknown]>([
    ['getMyUser', () => users.getMyUser(), { id: 3, email: 'a@b.c' }, { method: 'GET', url: 'http://api.test/api/user/profile', body: '' }, { id: 3, email: 'a@b.c', password_reset_required: false }],
    ['syncUser', () => users.syncUser('a@b.c'), { id: 3, extra: 1 }, { method: 'POST', url: 'http://api.test/api/auth/sync-user', body: '{"email":"a@b.c"}' }, { id: 3, extra: 1 }],
    ['syncUser null', () => users.syncUser('a@b.c'), null, { method: 'POST', url: 'http://api.test/api/auth/sync-user', body: '{"email":"a@b.c"}' }, null],
    ['updateMyProfile', () => users.updateMyProfile('Ann Lee'), { id: 3, full_name: 'Ann Lee' }, { method: 'PUT', url: 'http://api.test/api/user', body: '{"name":"Ann Lee"}' }, { id: 3, full_name: 'Ann Lee', password_reset_required: false }],
    ['deleteMyAccount', () => users.deleteMyAccount(), { message: 'Account deleted' }, { method: 'DELETE', url: 'http://api.test/api/user', body: '' }, { message: 'Account deleted' }],
    ['notifyPasswordChanged', () => users.notifyPasswordChanged(), { ok: true }, { method: 'POST', url: 'http://api.test/v2/account/password-changed', body: '' }, { ok: true }],
  ])('%s', async (_name, run, served, request, result) => {
    answer = served;
    expect(await run()).toEqual(result);
    expect(seen).toEqual([request]);
  });
});
