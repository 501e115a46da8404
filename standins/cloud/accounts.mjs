// Who is calling: the stand-in's user record behind the caller's identity token.
import { fail } from './http.mjs';

export const USER_FIELDS = [
  'id',
  'full_name',
  'system_role',
  'isAdmin',
  'image_url',
  'created_at',
  'last_login_at',
  'active',
  'email',
  'password_reset_required',
];

const sameEmail = (a, b) => typeof a === 'string' && typeof b === 'string' && a.trim().toLowerCase() === b.trim().toLowerCase();

/** The user record as the API sends it. */
export function publicUser(user) {
  return Object.fromEntries(USER_FIELDS.filter((k) => user[k] !== undefined).map((k) => [k, user[k]]));
}

/** The caller's record, found by identity uid or (for seeded users) by e-mail; undefined if none. */
export function findCaller({ auth, store }) {
  const users = store.collection('users');
  return users.find((u) => u.uid === auth.uid) ?? users.find((u) => !u.uid && sameEmail(u.email, auth.email));
}

/** The caller's record; 404 when the API has no account, 403 when it is deactivated. */
export function requireCaller(ctx) {
  const user = findCaller(ctx);
  if (!user) throw fail(404, 'User not found');
  if (user.active === false) throw fail(403, 'Account has been deactivated', { error: 'Forbidden' });
  return user;
}

/** The caller's memberships joined with their organizations. */
export function callerMemberships(ctx, user) {
  const organizations = ctx.store.collection('organizations');
  return ctx.store
    .collection('memberships')
    .filter((m) => m.userId === user.id)
    .map((m) => ({ membership: m, organization: organizations.get(m.organizationId) }))
    .filter((m) => m.organization);
}

export { sameEmail };
