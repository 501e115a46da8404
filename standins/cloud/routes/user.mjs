// The signed-in user's own account (generation 1).
import { callerMemberships, findCaller, publicUser, requireCaller, sameEmail } from '../accounts.mjs';
import { fail } from '../http.mjs';

/** Order states that still wait for money: the clinic's owner must pay or cancel them first. */
export const OPEN_ORDER_STATES = ['AWAITING_PAYMENT', 'PENDING_CHARGE', 'REQUIRES_ACTION'];

/** One blocker per clinic the user owns that has an open device order (`deviceOrders` collection). */
function deletionBlockers(ctx, user) {
  const orders = ctx.store.collection('deviceOrders');
  return callerMemberships(ctx, user)
    .filter(({ membership }) => String(membership.role).toLowerCase() === 'owner')
    .filter(({ organization }) => orders.find((o) => o.organizationId === organization.id && OPEN_ORDER_STATES.includes(o.status)))
    .map(({ organization }) => ({ code: 'OPEN_DEVICE_ORDER', organizationId: organization.id, organizationName: organization.name }));
}

export default function register(router) {
  router.post('/api/auth/sync-user', (ctx) => {
    const email = ctx.body?.email;
    if (typeof email !== 'string' || email.trim() === '') throw fail(400, 'email is required');
    if (ctx.auth.email && !sameEmail(email, ctx.auth.email)) throw fail(403, 'Email does not match the signed-in account');
    if (!ctx.auth.emailVerified) throw fail(403, 'Please verify your email address first', { code: 'EMAIL_NOT_VERIFIED' });
    const user = findCaller(ctx);
    if (!user) throw fail(404, 'User not found');
    if (user.active === false) throw fail(403, 'Account has been deactivated', { error: 'Forbidden' });
    user.uid = ctx.auth.uid;
    user.last_login_at = new Date(ctx.now()).toISOString();
    return publicUser(user);
  });

  router.get('/api/user/profile', (ctx) => publicUser(requireCaller(ctx)));

  router.get('/api/user/organizations', (ctx) =>
    callerMemberships(ctx, requireCaller(ctx)).map(({ membership, organization }) => ({
      organization: { id: organization.id, name: organization.name },
      role: membership.role,
    })),
  );

  router.put('/api/user', (ctx) => {
    const user = requireCaller(ctx);
    const name = ctx.body?.name;
    if (typeof name !== 'string' || name.trim() === '') throw fail(400, 'name is required');
    user.full_name = name.trim();
    return publicUser(user);
  });

  // Deleting deactivates: sessions and records stay, and sync-user refuses the account from then on.
  router.delete('/api/user', (ctx) => {
    const user = requireCaller(ctx);
    const blockers = deletionBlockers(ctx, user);
    if (blockers.length > 0) {
      throw fail(409, 'Settle billing before deleting your account.', { code: 'ACCOUNT_DELETION_BLOCKED', blockers });
    }
    user.active = false;
    return { message: 'Account deactivated' };
  });
}
