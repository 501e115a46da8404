// Resetting a forgotten password with an e-mailed code (generation 2, no sign-in).
// The send answers alike whether or not the address has an account.
import { fail } from '../http.mjs';

const PURPOSE = 'password-reset';
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

function emailOf(body) {
  const email = typeof body?.email === 'string' ? body.email.trim() : '';
  if (!EMAIL.test(email)) throw fail(400, 'Please enter a valid email address.');
  return email;
}

export default function register(router) {
  router.post('/v2/account/password-reset/send', (ctx) => ctx.codes.issue(PURPOSE, emailOf(ctx.body)), { auth: false });

  router.post(
    '/v2/account/password-reset/confirm',
    async (ctx) => {
      const email = emailOf(ctx.body);
      const password = ctx.body?.password;
      if (typeof password !== 'string' || password.length < 8) throw fail(400, 'Password must be at least 8 characters.');
      ctx.codes.redeem(PURPOSE, email, ctx.body?.code);
      const account = await ctx.identityAccounts.byEmail(email);
      // A code for an address without an account was never really sent.
      if (!account) throw fail(400, 'That code is not right.', { code: 'INVALID_CODE' });
      await ctx.identityAccounts.setPassword(account.localId, password);
      return { message: 'Password reset' };
    },
    { auth: false },
  );
}
