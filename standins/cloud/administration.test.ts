// @vitest-environment node
// The clinic administration routes: members, invitations, rename, delete, leave, address,
// referrals and the refused account deletion, each checked by the caller's role.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startCloud } from './server.mjs';
import { makeEmulatorIdToken } from './emulatorToken.mjs';

type Cloud = Awaited<ReturnType<typeof startCloud>>;
let cloud: Cloud;

const PROJECT = 'demo-velmora';
const nowSeconds = () => Math.floor(Date.now() / 1000);

const PEOPLE = { owner: 'ann@clinic.test', admin: 'ada@clinic.test', member: 'max@clinic.test', viewer: 'val@clinic.test', stranger: 'sam@else.test' } as const;
type Person = keyof typeof PEOPLE;

function token(who: Person) {
  return makeEmulatorIdToken({
    iss: `https://securetoken.google.com/${PROJECT}`,
    aud: PROJECT,
    sub: `uid-${who}`,
    user_id: `uid-${who}`,
    email: PEOPLE[who],
    email_verified: true,
    iat: nowSeconds(),
    exp: nowSeconds() + 3600,
  });
}

const seed = {
  users: [
    { id: 1, email: PEOPLE.owner, full_name: 'Ann Lee', active: true },
    { id: 2, email: PEOPLE.admin, full_name: 'Ada Admin', active: true },
    { id: 3, email: PEOPLE.member, full_name: 'Max Member', active: true },
    { id: 4, email: PEOPLE.viewer, full_name: 'Val Viewer', active: true },
    { id: 5, email: PEOPLE.stranger, full_name: 'Sam', active: true },
  ],
  organizations: [
    { id: 10, name: 'Riverside Clinic', created_at: '2026-01-02T00:00:00.000Z' },
    { id: 11, name: 'Hillside Clinic' },
    { id: 12, name: 'Referred Clinic', referralCode: 'CLINIC10', created_at: '2026-03-04T10:00:00.000Z' },
  ],
  memberships: [
    { id: 100, userId: 1, organizationId: 10, role: 'owner' },
    { id: 101, userId: 2, organizationId: 10, role: 'admin' },
    { id: 102, userId: 3, organizationId: 10, role: 'member' },
    { id: 103, userId: 4, organizationId: 10, role: 'Viewer' },
    { id: 104, userId: 3, organizationId: 11, role: 'member' },
  ],
};

async function call(who: Person, method: string, path: string, body?: unknown) {
  const answer = await fetch(cloud.url + path, {
    method,
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token(who)}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await answer.text();
  return { status: answer.status, body: text ? JSON.parse(text) : null };
}

beforeAll(async () => {
  cloud = await startCloud({ projectId: PROJECT, seed });
});
afterEach(() => cloud.store.reset(seed));
afterAll(() => cloud.close());

describe('member lists', () => {
  it.each([
    ['owner', 200],
    ['admin', 200],
    ['viewer', 200],
    ['member', 403],
    ['stranger', 403],
  ] as const)('the administrators reading for %s: %i', async (who, status) => {
    const answer = await call(who, 'GET', '/api/user/admin/org/users?orgId=10');
    expect(answer.status).toBe(status);
    if (status === 200) expect(answer.body.users[0]).toEqual({ id: 100, organization_id: 10, user_id: 1, role: 'owner', user_name: 'Ann Lee', user_email: PEOPLE.owner });
  });

  it('every member reads the nested list; the other two readings do not exist', async () => {
    const answer = await call('member', 'GET', '/api/organization/10/members');
    expect(answer.status).toBe(200);
    expect(answer.body.members).toHaveLength(4);
    expect(answer.body.members[2]).toEqual({ id: 102, organization_id: 10, user_id: 3, role: 'member', user: { id: 3, full_name: 'Max Member', email: PEOPLE.member } });
    expect((await call('member', 'GET', '/api/organization-memberships?orgId=10')).status).toBe(404);
    expect((await call('member', 'GET', '/api/organization/members?orgId=10')).status).toBe(404);
    expect((await call('stranger', 'GET', '/api/organization/10/members')).status).toBe(403);
  });
});

describe('role changes and removal', () => {
  it.each([
    ['owner', 102, 'admin', 200],
    ['admin', 102, 'admin', 200],
    ['viewer', 102, 'admin', 200],
    ['member', 101, 'member', 403],
    ['admin', 100, 'member', 403],
    ['admin', 101, 'member', 403],
    ['owner', 102, 'owner', 400],
    ['owner', 104, 'admin', 404],
  ] as const)('%s sets member %i to %s: %i', async (who, id, role, status) => {
    expect((await call(who, 'PUT', `/api/user/organization/10/members/${id}`, { role })).status).toBe(status);
  });

  it('removal is refused for the owner and oneself, allowed for a manager on others', async () => {
    expect((await call('admin', 'DELETE', '/api/user/organization/10/members/100')).status).toBe(403);
    expect((await call('admin', 'DELETE', '/api/user/organization/10/members/101')).status).toBe(403);
    expect((await call('member', 'DELETE', '/api/user/organization/10/members/103')).status).toBe(403);
    expect((await call('admin', 'DELETE', '/api/user/organization/10/members/103')).status).toBe(200);
    expect(cloud.store.collection('memberships').get(103)).toBeUndefined();
  });
});

describe('invitations', () => {
  it('an invitation is listed for the clinic, seen by the invitee and can be cancelled', async () => {
    const made = await call('admin', 'POST', '/v2/organizations/10/invitations', { email: 'new@clinic.test', fullName: 'New', role: 'member' });
    expect(made).toMatchObject({ status: 200, body: { emailSent: true, invitation: { email: 'new@clinic.test', role: 'member', status: 'pending' } } });
    const list = await call('owner', 'GET', '/api/user/admin/invitations?orgId=10');
    expect(list.body.invitations).toHaveLength(1);
    const [invitation] = list.body.invitations;
    expect(Date.parse(invitation.expires_at)).toBeGreaterThan(Date.parse(invitation.created_at));
    expect((await call('owner', 'POST', '/v2/organizations/10/invitations', { email: 'NEW@clinic.test', role: 'member' })).status).toBe(409);
    expect((await call('owner', 'DELETE', `/v2/organizations/10/invitations/${invitation.id}`)).status).toBe(200);
    expect((await call('owner', 'GET', '/api/user/admin/invitations?orgId=10')).body.invitations[0].status).toBe('cancelled');
  });

  it('the mail switch answers emailSent false and still keeps the invitation', async () => {
    cloud.store.seed({ config: [{ id: 1, inviteEmailSent: false }] });
    expect((await call('owner', 'POST', '/v2/organizations/10/invitations', { email: 'x@clinic.test', role: 'admin' })).body.emailSent).toBe(false);
    expect(cloud.store.collection('invitations').filter()).toHaveLength(1);
  });

  it.each([
    ['member', { email: 'a@b.co', role: 'member' }, 403],
    ['owner', { email: 'not-an-address', role: 'member' }, 400],
    ['owner', { email: 'a@b.co', role: 'owner' }, 400],
  ] as const)('%s inviting %j: %i', async (who, body, status) => {
    expect((await call(who, 'POST', '/v2/organizations/10/invitations', body)).status).toBe(status);
  });

  it('members may not list invitations', async () => {
    expect((await call('member', 'GET', '/api/user/admin/invitations?orgId=10')).status).toBe(403);
  });
});

describe('the clinic itself', () => {
  it.each([
    ['owner', 200],
    ['viewer', 200],
    ['member', 403],
  ] as const)('%s renames: %i', async (who, status) => {
    expect((await call(who, 'PUT', '/api/user/admin/organization/10', { name: ' New Name ' })).status).toBe(status);
  });

  it('only the owner deletes; memberships and invitations go with it', async () => {
    expect((await call('admin', 'DELETE', '/api/user/admin/organization/10')).status).toBe(403);
    expect((await call('owner', 'DELETE', '/api/user/admin/organization/10')).status).toBe(200);
    expect(cloud.store.collection('memberships').filter((m) => m.organizationId === 10)).toHaveLength(0);
    expect((await call('member', 'GET', '/api/user/organizations')).body).toEqual([{ organization: { id: 11, name: 'Hillside Clinic' }, role: 'member' }]);
  });

  it('members and managers leave; the owner cannot', async () => {
    expect((await call('owner', 'POST', '/v2/organizations/10/leave')).status).toBe(403);
    expect((await call('member', 'POST', '/v2/organizations/10/leave')).status).toBe(200);
    expect((await call('member', 'GET', '/api/organization/10/members')).status).toBe(403);
  });

  it('the address: everyone reads, only the owner writes, with the length limits', async () => {
    expect((await call('member', 'GET', '/v2/organizations/10/address')).body).toEqual({ address: { address: '', city: '', state: '', zip: '', country: '' } });
    const address = { address: '1 Congress Ave', city: 'Austin', state: 'TX', zip: '78701', country: 'United States' };
    expect((await call('admin', 'PUT', '/v2/organizations/10/address', address)).status).toBe(403);
    expect(await call('owner', 'PUT', '/v2/organizations/10/address', address)).toEqual({ status: 200, body: { address } });
    expect((await call('owner', 'PUT', '/v2/organizations/10/address', { ...address, zip: 'x'.repeat(21) })).status).toBe(400);
    expect((await call('member', 'GET', '/v2/organizations/10/address')).body).toEqual({ address });
  });

  it('the referral link and the clinics that joined with its code', async () => {
    expect((await call('member', 'GET', '/v2/organizations/10/referral')).body.url).toBe('https://velmora.example/signup?ref=CLINIC10');
    expect((await call('member', 'GET', '/v2/organizations/10/referrals')).body).toEqual({
      count: 1,
      items: [{ name: 'Referred Clinic', referredAt: '2026-03-04T10:00:00.000Z' }],
    });
    expect((await call('stranger', 'GET', '/v2/organizations/10/referrals')).status).toBe(403);
  });
});

describe('account deletion', () => {
  it.each([
    ['AWAITING_PAYMENT', 409],
    ['REQUIRES_ACTION', 409],
    ['CANCELLED', 200],
    ['SHIPPED', 200],
  ])('with an order %s in the owned clinic: %i', async (status, code) => {
    cloud.store.seed({ deviceOrders: [{ organizationId: 10, status }] });
    const answer = await call('owner', 'DELETE', '/api/user');
    expect(answer.status).toBe(code);
    if (code === 409) {
      expect(answer.body).toMatchObject({
        code: 'ACCOUNT_DELETION_BLOCKED',
        blockers: [{ code: 'OPEN_DEVICE_ORDER', organizationId: 10, organizationName: 'Riverside Clinic' }],
      });
      expect(cloud.store.collection('users').get(1)?.active).toBe(true);
    } else expect(cloud.store.collection('users').get(1)?.active).toBe(false);
  });

  it('an order placed through billing blocks it until billing cancels it', async () => {
    expect((await call('owner', 'POST', '/v2/billing/clinic/device-orders', { organizationId: 10, quantity: 2, from: 'desktop' })).status).toBe(200);
    expect(await call('owner', 'DELETE', '/api/user')).toMatchObject({ status: 409, body: { blockers: [{ organizationId: 10 }] } });
    expect((await call('owner', 'DELETE', '/v2/billing/clinic/device-orders?organizationId=10')).status).toBe(200);
    expect((await call('owner', 'DELETE', '/api/user')).status).toBe(200);
  });

  it("another clinic's open order does not block a member", async () => {
    cloud.store.seed({ deviceOrders: [{ organizationId: 10, status: 'AWAITING_PAYMENT' }] });
    expect((await call('member', 'DELETE', '/api/user')).status).toBe(200);
  });
});
