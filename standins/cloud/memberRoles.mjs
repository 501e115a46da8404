// The caller's role in a clinic named by the path, and the role checks of the administration routes.
import { requireCaller } from './accounts.mjs';
import { fail } from './http.mjs';

/** "owner" and "member" are told apart; every other role manages. */
export function roleKind(role) {
  const lower = String(role ?? '').toLowerCase();
  return lower === 'owner' || lower === 'member' ? lower : 'manager';
}

/** The caller, the organization and the caller's membership; 404 for no clinic, 403 for no member. */
export function requireMembership(ctx, rawId) {
  const user = requireCaller(ctx);
  const organizationId = Number(rawId);
  if (!Number.isInteger(organizationId)) throw fail(400, 'organization id is required');
  const organization = ctx.store.collection('organizations').get(organizationId);
  if (!organization) throw fail(404, 'Organization not found');
  const membership = ctx.store.collection('memberships').find((m) => m.userId === user.id && m.organizationId === organizationId);
  if (!membership) throw fail(403, 'You are not a member of this organization');
  return { user, organization, membership, kind: roleKind(membership.role) };
}

/** As requireMembership, and 403 unless the caller's role kind is one of `kinds`. */
export function requireRole(ctx, rawId, kinds, message = 'You do not have permission to do this') {
  const found = requireMembership(ctx, rawId);
  if (!kinds.includes(found.kind)) throw fail(403, message);
  return found;
}

/** One member of a clinic as the member lists send it, flat or with a nested user. */
export function memberRecord(ctx, membership, nested) {
  const user = ctx.store.collection('users').get(membership.userId) ?? {};
  if (nested) {
    return {
      id: membership.id,
      organization_id: membership.organizationId,
      user_id: user.id,
      role: membership.role,
      user: { id: user.id, full_name: user.full_name ?? '', email: user.email ?? '' },
    };
  }
  return {
    id: membership.id,
    organization_id: membership.organizationId,
    user_id: user.id,
    role: membership.role,
    user_name: user.full_name ?? '',
    user_email: user.email ?? '',
  };
}

export const clinicMemberships = (ctx, organizationId) => ctx.store.collection('memberships').filter((m) => m.organizationId === organizationId);
