// Proving the signed-in account's address with an e-mailed code (generation 2).
import { fail } from '../http.mjs';

const PURPOSE = 'verify-email';

export default function register(router) {
  router.post('/v2/account/email-verification/send', (ctx) => {
    if (ctx.auth.emailVerified) return { alreadyVerified: true };
    if (!ctx.auth.email) throw fail(400, 'This account has no email address');
    return ctx.codes.issue(PURPOSE, ctx.auth.email);
  });

  router.post('/v2/account/email-verification/verify', async (ctx) => {
    if (!ctx.auth.email) throw fail(400, 'This account has no email address');
    ctx.codes.redeem(PURPOSE, ctx.auth.email, ctx.body?.code);
    await ctx.identityAccounts.markVerified(ctx.auth.uid);
    return { verified: true };
  });
}
