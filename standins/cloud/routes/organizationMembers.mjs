// A clinic's members (generation 1): two readings, role changes and removal.
import { fail } from '../http.mjs';
import { clinicMemberships, memberRecord, requireMembership, requireRole } from '../memberRoles.mjs';

const MANAGERS = ['owner', 'manager'];
const ASSIGNABLE = ['admin', 'member'];

/** The membership of the path's id in the clinic; the owner's and the caller's own are refused. */
function changeableMember(ctx, found) {
  const membership = ctx.store.collection('memberships').get(ctx.params.id);
  if (!membership || membership.organizationId !== found.organization.id) throw fail(404, 'Member not found');
  if (String(membership.role).toLowerCase() === 'owner') throw fail(403, 'The owner cannot be changed or removed');
  if (membership.userId === found.user.id) throw fail(403, 'You cannot change your own membership');
  return membership;
}

export default function register(router) {
  // The administrators' reading: refused to members.
  router.get('/api/user/admin/org/users', (ctx) => {
    const found = requireRole(ctx, ctx.query.get('orgId'), MANAGERS, 'Only owners and admins can list organization users');
    return { users: clinicMemberships(ctx, found.organization.id).map((m) => memberRecord(ctx, m, false)) };
  });

  // Every member's reading, with nested users.
  router.get('/api/organization/:org/members', (ctx) => {
    const found = requireMembership(ctx, ctx.params.org);
    return { members: clinicMemberships(ctx, found.organization.id).map((m) => memberRecord(ctx, m, true)) };
  });

  router.put('/api/user/organization/:org/members/:id', (ctx) => {
    const found = requireRole(ctx, ctx.params.org, MANAGERS);
    const role = String(ctx.body?.role ?? '').toLowerCase();
    if (!ASSIGNABLE.includes(role)) throw fail(400, 'role must be admin or member');
    const membership = changeableMember(ctx, found);
    membership.role = role;
    return memberRecord(ctx, membership, false);
  });

  router.delete('/api/user/organization/:org/members/:id', (ctx) => {
    const found = requireRole(ctx, ctx.params.org, MANAGERS);
    const membership = changeableMember(ctx, found);
    ctx.store.collection('memberships').remove(membership.id);
    return { message: 'Member removed' };
  });
}
