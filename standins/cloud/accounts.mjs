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

/** The caller's verified address; 403 EMAIL_NOT_VERIFIED before the address is proven. */
export function requireVerifiedEmail(ctx) {
  if (!ctx.auth.emailVerified) throw fail(403, 'Please verify your email address first', { code: 'EMAIL_NOT_VERIFIED' });
  if (typeof ctx.auth.email !== 'string' || ctx.auth.email === '') throw fail(403, 'This account has no email address');
  return ctx.auth.email;
}

/**
 * User ids the interface runs on its built-in demo sensor (ui/acquisition/bluetooth/sensorProfile.ts):
 * a new account never gets one, or it would be taken for a demo account.
 */
export const DEMO_USER_IDS = Object.freeze([70, 71, 120]);

/** The next free user id that is not a demo account's. */
function newUserId(users) {
  let id = users.nextId;
  while (DEMO_USER_IDS.includes(id) || users.get(id)) id += 1;
  return id;
}

/** The caller's record, created from the identity token when the API has none yet. */
export function ensureCaller(ctx, fullName) {
  const found = findCaller(ctx);
  if (found) {
    found.uid = ctx.auth.uid;
    return found;
  }
  const name = typeof ctx.auth.claims?.name === 'string' ? ctx.auth.claims.name : '';
  const users = ctx.store.collection('users');
  return users.insert({
    id: newUserId(users),
    uid: ctx.auth.uid,
    email: ctx.auth.email,
    full_name: fullName || name,
    system_role: 'user',
    active: true,
    password_reset_required: false,
    created_at: new Date(ctx.now()).toISOString(),
  });
}
