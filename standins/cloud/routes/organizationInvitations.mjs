// A clinic's side of invitations: invite, cancel, and the list of its invitations.
import { randomBytes } from 'node:crypto';
import { fail } from '../http.mjs';
import { requireRole } from '../memberRoles.mjs';

const MANAGERS = ['owner', 'manager'];
const ROLES = ['admin', 'member'];
const LIFE_MS = 7 * 24 * 3600 * 1000;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

function clinicView(invitation) {
  return {
    id: invitation.id,
    email: invitation.email,
    role: invitation.role,
    status: invitation.status,
    created_at: invitation.created_at ?? null,
    expires_at: invitation.expires_at ?? null,
  };
}

/** Tests turn the invitation mail off with { config: [{ id: 1, inviteEmailSent: false }] }. */
const mailWorks = (store) => store.collection('config').get(1)?.inviteEmailSent !== false;

export default function register(router) {
  router.post('/v2/organizations/:org/invitations', (ctx) => {
    const { organization, user } = requireRole(ctx, ctx.params.org, MANAGERS, 'Only owners and admins can invite members');
    const email = typeof ctx.body?.email === 'string' ? ctx.body.email.trim() : '';
    if (!EMAIL.test(email)) throw fail(400, 'Email must be valid.');
    const role = String(ctx.body?.role ?? 'member').toLowerCase();
    if (!ROLES.includes(role)) throw fail(400, 'role must be admin or member');
    const invitations = ctx.store.collection('invitations');
    const lower = email.toLowerCase();
    if (invitations.find((i) => i.organizationId === organization.id && i.status === 'pending' && i.email.toLowerCase() === lower)) {
      throw fail(409, 'An invitation for this address is already pending.');
    }
    const created = ctx.now();
    const invitation = invitations.insert({
      token: randomBytes(18).toString('base64url'),
      organizationId: organization.id,
      email,
      fullName: typeof ctx.body?.fullName === 'string' ? ctx.body.fullName.trim() : '',
      role,
      status: 'pending',
      invitedBy: user.full_name || user.email,
      created_at: new Date(created).toISOString(),
      expires_at: new Date(created + LIFE_MS).toISOString(),
    });
    const emailSent = mailWorks(ctx.store);
    if (emailSent) ctx.store.collection('outbox').insert({ to: email, kind: 'invitation', token: invitation.token });
    return { invitation: clinicView(invitation), emailSent };
  });

  router.delete('/v2/organizations/:org/invitations/:id', (ctx) => {
    const { organization } = requireRole(ctx, ctx.params.org, MANAGERS, 'Only owners and admins can cancel invitations');
    const invitation = ctx.store.collection('invitations').get(ctx.params.id);
    if (!invitation || invitation.organizationId !== organization.id) throw fail(404, 'Invitation not found');
    if (invitation.status !== 'pending') throw fail(409, `This invitation is ${invitation.status}.`);
    invitation.status = 'cancelled';
    return { message: 'Invitation cancelled' };
  });

  router.get('/api/user/admin/invitations', (ctx) => {
    const { organization } = requireRole(ctx, ctx.query.get('orgId'), MANAGERS, 'Only owners and admins can list invitations');
    return {
      invitations: ctx.store
        .collection('invitations')
        .filter((i) => i.organizationId === organization.id)
        .map(clinicView),
    };
  });
}
