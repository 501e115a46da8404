import { describe, expect, it } from 'vitest';
import type { JsonBodyType } from 'msw';
import { recordingCloud } from '../testing/recordingCloud';
import { createUserService } from './userService';

const cloud = recordingCloud();
const users = createUserService(cloud.v1, cloud.v2);

describe('UserService', () => {
  it('organizations become Organizations sorted by name', async () => {
    cloud.answer = [
      { organization: { id: 12, name: 'North Clinic' }, role: 'owner' },
      { organization: { id: 5, name: 'east clinic' }, role: 'member' },
      { organization: { id: 7, name: 'Bay Clinic' } },
    ];
    expect(await users.getMyOrganizations()).toEqual([
      { id: 7, name: 'Bay Clinic' },
      { id: 5, name: 'east clinic', role: 'member' },
      { id: 12, name: 'North Clinic', role: 'owner' },
    ]);
    expect(cloud.seen).toEqual([{ method: 'GET', url: 'http://api.test/api/user/organizations', body: '' }]);
  });

  it.each<[string, () => Promise<unknown>, JsonBodyType, { method: string; url: string; body: string }, unknown]>([
    ['getMyUser', () => users.getMyUser(), { id: 3, email: 'a@b.c' }, { method: 'GET', url: 'http://api.test/api/user/profile', body: '' }, { id: 3, email: 'a@b.c', password_reset_required: false }],
    // An empty answer is no user (as after a sign-in), not one without an id.
    ['getMyUser {}', () => users.getMyUser(), {}, { method: 'GET', url: 'http://api.test/api/user/profile', body: '' }, null],
    ['getMyUser null', () => users.getMyUser(), null, { method: 'GET', url: 'http://api.test/api/user/profile', body: '' }, null],
    ['syncUser', () => users.syncUser('a@b.c'), { id: 3, extra: 1 }, { method: 'POST', url: 'http://api.test/api/auth/sync-user', body: '{"email":"a@b.c"}' }, { id: 3, extra: 1 }],
    ['syncUser null', () => users.syncUser('a@b.c'), null, { method: 'POST', url: 'http://api.test/api/auth/sync-user', body: '{"email":"a@b.c"}' }, null],
    ['updateMyProfile', () => users.updateMyProfile('Ann Lee'), { id: 3, full_name: 'Ann Lee' }, { method: 'PUT', url: 'http://api.test/api/user', body: '{"name":"Ann Lee"}' }, { id: 3, full_name: 'Ann Lee', password_reset_required: false }],
    ['deleteMyAccount', () => users.deleteMyAccount(), { message: 'Account deleted' }, { method: 'DELETE', url: 'http://api.test/api/user', body: '' }, { message: 'Account deleted' }],
    ['notifyPasswordChanged', () => users.notifyPasswordChanged(), { ok: true }, { method: 'POST', url: 'http://api.test/v2/account/password-changed', body: '' }, { ok: true }],
  ])('%s', async (_name, run, served, request, result) => {
    cloud.answer = served;
    expect(await run()).toEqual(result);
    expect(cloud.seen).toEqual([request]);
  });
});
