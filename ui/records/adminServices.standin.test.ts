// @vitest-environment node
// The organization, address, referral and user services against the cloud stand-in over real
// HTTP, with the layout's access check listening for forbidden answers as it does in the frame.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startCloud } from '../../standins/cloud/server.mjs';
import { makeEmulatorIdToken } from '../../standins/cloud/emulatorToken.mjs';
import { createApiClient, onForbidden, type ApiIdentity } from '../frame/api/apiClient';
import { ApiError } from '../frame/api/apiError';
import { createUserService } from '../frame/session/userService';
import { createOrganizationAccessCheck } from '../frame/signedIn/organizationAccessCheck';
import { createTestStore } from '../frame/testing/pageHarness';
import { createAddressService } from './organization/addressService';
import { createOrganizationService } from './organization/organizationService';
import { deletionFailure } from './settings/accountDeletion';
import { createReferralService } from './settings/referralService';

type Cloud = Awaited<ReturnType<typeof startCloud>>;
let cloud: Cloud;

const seed = {
  users: [
    { id: 1, email: 'ann@clinic.test', full_name: 'Ann Lee', active: true },
    { id: 3, email: 'max@clinic.test', full_name: 'Max Member', active: true },
  ],
  organizations: [
    { id: 10, name: 'Riverside Clinic' },
    { id: 11, name: 'Hillside Clinic' },
  ],
  memberships: [
    { userId: 1, organizationId: 10, role: 'owner' },
    { userId: 1, organizationId: 11, role: 'owner' },
    { userId: 3, organizationId: 10, role: 'member' },
    { userId: 3, organizationId: 11, role: 'member' },
  ],
};

function clientsFor(who: 'ann' | 'max') {
  const identity: ApiIdentity = {
    ready: async () => undefined,
    hasUser: () => true,
    signOut: async () => undefined,
    freshIdToken: async () => {
      const at = Math.floor(Date.now() / 1000);
      return makeEmulatorIdToken({ iss: 'https://securetoken.google.com/demo-velmora', aud: 'demo-velmora', sub: `uid-${who}`, user_id: `uid-${who}`, email: `${who}@clinic.test`, email_verified: true, iat: at, exp: at + 3600 });
    },
  };
  const v1 = createApiClient({ base: `${cloud.url}/api`, identity });
  const v2 = createApiClient({ base: `${cloud.url}/v2`, identity });
  return {
    organizations: createOrganizationService(v1, v2),
    addresses: createAddressService(v2),
    referrals: createReferralService(v2),
    users: createUserService(v1, v2),
  };
}

/** The frame's wiring: every forbidden answer starts the (single-flight, throttled) check. */
function accessCheckFor(services: ReturnType<typeof clientsFor>, organization: Record<string, unknown>) {
  const store = createTestStore({ organization });
  const moves: string[] = [];
  const check = createOrganizationAccessCheck({
    getState: store.getState,
    dispatch: store.dispatch,
    getMyOrganizations: () => services.users.getMyOrganizations(),
    toast: { warning: (text) => moves.push(`toast:${text}`) },
    replace: (path) => moves.push(path),
  });
  return { store, moves, check };
}

const membershipReads = () => cloud.log.filter((e) => e.path === '/api/user/organizations').length;
const settle = () => new Promise((r) => setTimeout(r, 50));

beforeAll(async () => {
  cloud = await startCloud({ seed });
});
afterEach(() => {
  cloud.store.reset(seed);
  cloud.log.length = 0;
});
afterAll(() => cloud.close());

describe('a member of two clinics', () => {
  it('reads the list after the 403, with one membership read and no move', async () => {
    const max = clientsFor('max');
    const { check, moves, store } = accessCheckFor(max, { id: 10, name: 'Riverside Clinic', role: 'member' });
    const off = onForbidden(() => void check());
    try {
      const members = await max.organizations.getOrganizationMembers(10);
      expect(members.map((m) => [m.user_id, m.role])).toEqual([
        [1, 'owner'],
        [3, 'member'],
      ]);
      await settle();
      await max.organizations.getOrganizationMembers(10);
      await settle();
    } finally {
      off();
    }
    expect(cloud.log.filter((e) => e.status === 403).map((e) => e.path)).toEqual(['/api/user/admin/org/users', '/api/user/admin/org/users']);
    expect(membershipReads()).toBe(1);
    expect(moves).toEqual([]);
    expect(store.getState().auth.organization.id).toBe(10);
  });

  it('leaves one clinic and the forced silent check lands in the other on "/dashboard"', async () => {
    const max = clientsFor('max');
    const { check, moves, store } = accessCheckFor(max, { id: 10, name: 'Riverside Clinic', role: 'member' });
    await max.organizations.leaveOrganization(10);
    expect(await check({ force: true, announce: false })).toBe('switch');
    expect(moves).toEqual(['/dashboard']);
    expect(store.getState().auth.organization).toMatchObject({ id: 11, name: 'Hillside Clinic' });
  });
});

describe('the owner', () => {
  it('invites (emailSent false on the switch), sees it pending, changes a role, cancels and removes', async () => {
    const ann = clientsFor('ann');
    cloud.store.seed({ config: [{ id: 1, inviteEmailSent: false }] });
    expect((await ann.organizations.inviteOrganizationMember(10, 'new@clinic.test', 'admin'))?.emailSent).toBe(false);
    const [invitation] = await ann.organizations.getUserInvitations(10);
    expect(invitation).toMatchObject({ email: 'new@clinic.test', role: 'admin', status: 'pending' });
    await ann.organizations.cancelOrganizationInvitation(10, invitation.id);
    expect((await ann.organizations.getUserInvitations(10))[0].status).toBe('cancelled');
    const max = (await ann.organizations.getOrganizationMembers(10)).find((m) => m.user_id === 3)!;
    await ann.organizations.updateOrganizationMemberRole(10, max.id, 'admin');
    expect((await ann.organizations.getOrganizationUsers(10)).find((m) => m.user_id === 3)?.role).toBe('admin');
    await ann.organizations.removeOrganizationMember(10, max.id);
    expect(await ann.organizations.getOrganizationMembers(10)).toHaveLength(1);
  });

  it('deletes a clinic and the check moves a member silently to the other one', async () => {
    await clientsFor('ann').organizations.deleteOrganization(10);
    const max = clientsFor('max');
    const { check, moves, store } = accessCheckFor(max, { id: 10, name: 'Riverside Clinic', role: 'member' });
    expect(await check({ force: true, announce: false })).toBe('switch');
    expect(moves).toEqual(['/dashboard']);
    expect(store.getState().auth.organization.id).toBe(11);
  });

  it('writes the address, renames, and reads the referral link', async () => {
    const ann = clientsFor('ann');
    const address = { address: '1 Congress Ave', city: 'Austin', state: 'TX', zip: '78701', country: 'United States' };
    expect(await ann.addresses.putAddress(10, address)).toEqual(address);
    expect(await clientsFor('max').addresses.getAddress(10)).toEqual(address);
    await ann.organizations.updateOrganizationName(10, 'Riverside Health');
    expect((await ann.users.getMyOrganizations()).map((o) => o.name)).toEqual(['Hillside Clinic', 'Riverside Health']);
    expect((await ann.referrals.getReferralLink(10)).url).toContain('ref=CLINIC10');
    expect(await ann.referrals.getReferrals(10)).toEqual({ count: 0, items: [] });
  });

  it('cannot delete the account over an open order, and can once it is cancelled', async () => {
    const ann = clientsFor('ann');
    cloud.store.seed({ deviceOrders: [{ id: 1, organizationId: 11, status: 'AWAITING_PAYMENT' }] });
    const error = await ann.users.deleteMyAccount().catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(deletionFailure(error).blockers).toEqual([{ code: 'OPEN_DEVICE_ORDER', organizationId: 11, organizationName: 'Hillside Clinic' }]);
    cloud.store.collection('deviceOrders').update(1, { status: 'CANCELLED' });
    await ann.users.deleteMyAccount();
    const after = await ann.users.getMyUser().catch((e: unknown) => e);
    expect((after as ApiError).message).toBe('Account has been deactivated');
  });
});
