// The invited user's side of clinic invitations (generation 2): list, read, accept, decline.
import { ensureCaller, requireVerifiedEmail, sameEmail } from '../accounts.mjs';
import { fail } from '../http.mjs';

function view(ctx, invitation) {
  const organization = ctx.store.collection('organizations').get(invitation.organizationId);
  const record = {
    token: invitation.token,
    organizationId: invitation.organizationId,
    organizationName: organization?.name ?? '',
    role: invitation.role,
    email: invitation.email,
    status: invitation.status,
  };
  if (invitation.invitedBy) record.invitedBy = invitation.invitedBy;
  return record;
}

/** The invitation of the path's token, sent to the caller; 404 or EMAIL_MISMATCH otherwise. */
function callersInvitation(ctx) {
  const email = requireVerifiedEmail(ctx);
  const invitation = ctx.store.collection('invitations').find((i) => i.token === ctx.params.token);
  if (!invitation) throw fail(404, 'Invitation not found');
  if (!sameEmail(invitation.email, email)) {
    throw fail(403, 'This invitation was sent to another email address.', { code: 'EMAIL_MISMATCH', invitedEmail: invitation.email });
  }
  return invitation;
}

function requirePending(invitation) {
  if (invitation.status !== 'pending') throw fail(409, `This invitation is ${invitation.status}.`);
}

export default function register(router) {
  router.get('/v2/invitations/mine', (ctx) => {
    const email = requireVerifiedEmail(ctx);
    return ctx.store
      .collection('invitations')
      .filter((i) => i.status === 'pending' && sameEmail(i.email, email))
      .map((i) => view(ctx, i));
  });

  router.get('/v2/invitations/:token', (ctx) => view(ctx, callersInvitation(ctx)));

  router.post('/v2/invitations/:token/accept', (ctx) => {
    const invitation = callersInvitation(ctx);
    requirePending(invitation);
    const user = ensureCaller(ctx);
    const memberships = ctx.store.collection('memberships');
    if (!memberships.find((m) => m.userId === user.id && m.organizationId === invitation.organizationId)) {
      memberships.insert({ userId: user.id, organizationId: invitation.organizationId, role: invitation.role });
    }
    invitation.status = 'accepted';
    return { organizationId: invitation.organizationId, role: invitation.role };
  });

  router.post('/v2/invitations/:token/decline', (ctx) => {
    const invitation = callersInvitation(ctx);
    requirePending(invitation);
    invitation.status = 'declined';
    return { message: 'Invitation declined' };
  });
}
