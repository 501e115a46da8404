// A clinic's referral link and the clinics that signed up with its code.
import { requireMembership } from '../memberRoles.mjs';

/** Where sign-up links point; tests may set { config: [{ id: 1, referralBase: '...' }] }. */
const DEFAULT_BASE = 'https://velmora.example/signup';

export const referralCodeOf = (organization) => organization.ownReferralCode ?? `CLINIC${organization.id}`;

export default function register(router) {
  router.get('/v2/organizations/:org/referral', (ctx) => {
    const { organization } = requireMembership(ctx, ctx.params.org);
    const base = ctx.store.collection('config').get(1)?.referralBase ?? DEFAULT_BASE;
    const code = referralCodeOf(organization);
    return { url: `${base}?ref=${encodeURIComponent(code)}`, code };
  });

  router.get('/v2/organizations/:org/referrals', (ctx) => {
    const { organization } = requireMembership(ctx, ctx.params.org);
    const code = referralCodeOf(organization);
    const items = ctx.store
      .collection('organizations')
      .filter((o) => o.referralCode === code && o.id !== organization.id)
      .map((o) => ({ name: o.name, referredAt: o.created_at ?? null }));
    return { count: items.length, items };
  });
}
