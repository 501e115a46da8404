// Running a clinic: rename, delete, leave, and its postal address.
import { fail } from '../http.mjs';
import { requireMembership, requireRole } from '../memberRoles.mjs';

const ADDRESS_FIELDS = ['address', 'city', 'state', 'zip', 'country'];
const LIMITS = { address: 500, city: 100, state: 100, zip: 20, country: 100 };

function addressOf(organization) {
  const stored = organization.address ?? {};
  return Object.fromEntries(ADDRESS_FIELDS.map((key) => [key, typeof stored[key] === 'string' ? stored[key] : '']));
}

export default function register(router) {
  router.put('/api/user/admin/organization/:org', (ctx) => {
    const { organization } = requireRole(ctx, ctx.params.org, ['owner', 'manager'], 'Only owners and admins can rename the organization');
    const name = typeof ctx.body?.name === 'string' ? ctx.body.name.trim() : '';
    if (name === '') throw fail(400, 'name is required');
    organization.name = name;
    return { id: organization.id, name };
  });

  router.delete('/api/user/admin/organization/:org', (ctx) => {
    const { organization } = requireRole(ctx, ctx.params.org, ['owner'], 'Only the owner can delete the organization');
    ctx.store.collection('memberships').removeWhere((m) => m.organizationId === organization.id);
    ctx.store.collection('invitations').removeWhere((i) => i.organizationId === organization.id);
    ctx.store.collection('organizations').remove(organization.id);
    return { message: 'Organization deleted' };
  });

  router.post('/v2/organizations/:org/leave', (ctx) => {
    const { membership, kind } = requireMembership(ctx, ctx.params.org);
    if (kind === 'owner') throw fail(403, 'The owner cannot leave the organization');
    ctx.store.collection('memberships').remove(membership.id);
    return { message: 'You left the organization' };
  });

  router.get('/v2/organizations/:org/address', (ctx) => {
    const { organization } = requireMembership(ctx, ctx.params.org);
    return { address: addressOf(organization) };
  });

  router.put('/v2/organizations/:org/address', (ctx) => {
    const { organization } = requireRole(ctx, ctx.params.org, ['owner'], 'Only the organization owner can change the address');
    const next = {};
    for (const key of ADDRESS_FIELDS) {
      const value = ctx.body?.[key] ?? '';
      if (typeof value !== 'string') throw fail(400, `${key} must be text`);
      if (value.length > LIMITS[key]) throw fail(400, `${key} is too long`);
      next[key] = value.trim();
    }
    organization.address = next;
    return { address: addressOf(organization) };
  });
}
