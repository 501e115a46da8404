// The member reading chain against a recorded fake of the cloud API, with the real forbidden
// listeners and the real organization access check behind them.
import { describe, expect, it } from 'vitest';
import { createApiClient, onForbidden, type ApiIdentity } from '../../frame/api/apiClient';
import { ApiError } from '../../frame/api/apiError';
import { createOrganizationAccessCheck } from '../../frame/signedIn/organizationAccessCheck';
import { createTestStore } from '../../frame/testing/pageHarness';
import { API, fakeCloudPerFile } from '../testing/recordsHarness';
import { createAddressService } from './addressService';
import { createOrganizationService } from './organizationService';

const cloud = fakeCloudPerFile();
const identity: ApiIdentity = { ready: async () => undefined, hasUser: () => true, freshIdToken: async () => 't', signOut: async () => undefined };
const v1 = createApiClient({ base: `${API}/api`, identity });
const v2 = createApiClient({ base: `${API}/v2`, identity });
const service = createOrganizationService(v1, v2);

const CHAIN = ['/api/user/admin/org/users', '/api/organization/4/members', '/api/organization-memberships', '/api/organization/members'];

describe('getOrganizationMembers', () => {
  it.each([
    [0, { users: [{ id: 1, user_id: 9, role: 'owner' }] }],
    [1, { members: [{ id: 1, user_id: 9, user: { id: 9 }, role: 'owner' }] }],
    [2, { memberships: [{ id: 1, user_id: 9, role: 'owner' }] }],
    [3, [{ id: 1, user_id: 9, role: 'owner' }]],
  ])('reads on after failures until reading %i answers', async (answering, body) => {
    cloud.respond((request) => (request.path === CHAIN[answering] ? { body } : { status: request.path === CHAIN[0] ? 403 : 404, body: { message: `no ${request.path}` } }));
    const members = await service.getOrganizationMembers(4);
    expect(members.map((m) => [m.id, m.user_id, m.role])).toEqual([[1, 9, 'owner']]);
    expect(cloud.seen.map((s) => s.path)).toEqual(CHAIN.slice(0, answering + 1));
    expect(cloud.seen.filter((s) => s.path !== CHAIN[1]).every((s) => s.query.orgId === '4')).toBe(true);
  });

  it('passes on the last failure when all four fail', async () => {
    cloud.respond((request) => ({ status: request.path === CHAIN[3] ? 500 : 403, body: { message: request.path === CHAIN[3] ? 'Last one broke' : 'Forbidden' } }));
    const error = await service.getOrganizationMembers(4).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect((error as ApiError).message).toBe('Last one broke');
  });

  it('its 403s reach the forbidden listeners, and the access check reads the memberships once', async () => {
    const store = createTestStore({ organization: { id: 4, name: 'Riverside', role: 'member' } });
    let membershipReads = 0;
    const replaced: string[] = [];
    const check = createOrganizationAccessCheck({
      getState: store.getState,
      dispatch: store.dispatch,
      getMyOrganizations: async () => {
        membershipReads += 1;
        await new Promise((r) => setTimeout(r, 20));
        return [{ id: 4, name: 'Riverside', role: 'member' }];
      },
      toast: { warning: (text) => replaced.push(`toast:${text}`) },
      replace: (path) => replaced.push(path),
    });
    const heard: string[] = [];
    const off = onForbidden((path) => {
      heard.push(path);
      void check();
    });
    try {
      cloud.respond(() => ({ status: 403, body: { message: 'Forbidden' } }));
      await expect(service.getOrganizationMembers(4)).rejects.toThrow('Forbidden');
      await new Promise((r) => setTimeout(r, 40));
      // A second reading later is throttled after the check kept the clinic.
      await expect(service.getOrganizationMembers(4)).rejects.toThrow('Forbidden');
      await new Promise((r) => setTimeout(r, 40));
    } finally {
      off();
    }
    expect(heard).toHaveLength(8);
    expect(membershipReads).toBe(1);
    expect(replaced).toEqual([]);
    expect(store.getState().auth.organization.id).toBe(4);
  });
});

describe('the other requests', () => {
  it('send their paths, generations and bodies', async () => {
    cloud.respond(() => ({ body: { emailSent: true, address: { city: 'Austin' } } }));
    await service.inviteOrganizationMember(4, 'max@c.test', 'admin');
    await service.updateOrganizationMemberRole(4, 12, 'member');
    await service.removeOrganizationMember(4, 12);
    await service.cancelOrganizationInvitation(4, 3);
    await service.leaveOrganization(4);
    await service.deleteOrganization(4);
    await service.updateOrganizationName(4, 'New');
    await createAddressService(v2).putAddress(4, { address: 'a', city: 'b', state: 'TX', zip: '1', country: 'United States' });
    expect(cloud.seen.map((s) => [s.method, s.path, s.body])).toEqual([
      ['POST', '/v2/organizations/4/invitations', { email: 'max@c.test', fullName: 'max', role: 'admin' }],
      ['PUT', '/api/user/organization/4/members/12', { role: 'member' }],
      ['DELETE', '/api/user/organization/4/members/12', undefined],
      ['DELETE', '/v2/organizations/4/invitations/3', undefined],
      ['POST', '/v2/organizations/4/leave', undefined],
      ['DELETE', '/api/user/admin/organization/4', undefined],
      ['PUT', '/api/user/admin/organization/4', { name: 'New' }],
      ['PUT', '/v2/organizations/4/address', { address: 'a', city: 'b', state: 'TX', zip: '1', country: 'United States' }],
    ]);
  });

  it('invitations come under their key and keep their fields', async () => {
    cloud.respond(() => ({ body: { invitations: [{ id: 3, email: 'a@c.test', role: 'member', status: 'pending', created_at: '2026-01-01', expires_at: '2026-01-08' }] } }));
    expect(await service.getUserInvitations(4)).toEqual([{ id: 3, email: 'a@c.test', role: 'member', status: 'pending', created_at: '2026-01-01', expires_at: '2026-01-08' }]);
    expect(cloud.seen[0]).toMatchObject({ path: '/api/user/admin/invitations', query: { orgId: '4' } });
  });
});

