// Setting up a new clinic (generation 2): the creator becomes its owner.
import { ensureCaller, requireVerifiedEmail } from '../accounts.mjs';
import { fail } from '../http.mjs';

const text = (value) => (typeof value === 'string' ? value.trim() : '');

export default function register(router) {
  router.post('/v2/organizations', (ctx) => {
    requireVerifiedEmail(ctx);
    const name = text(ctx.body?.name);
    if (name === '') throw fail(400, 'name is required');
    const address = ctx.body?.address;
    const organization = ctx.store.collection('organizations').insert({
      name,
      address: typeof address === 'object' && address !== null ? address : undefined,
      referralCode: text(ctx.body?.referralCode) || undefined,
      created_at: new Date(ctx.now()).toISOString(),
    });
    const user = ensureCaller(ctx, text(ctx.body?.ownerName));
    ctx.store.collection('memberships').insert({ userId: user.id, organizationId: organization.id, role: 'owner' });
    return { organizationId: organization.id, organization: { id: organization.id, name } };
  });
}
