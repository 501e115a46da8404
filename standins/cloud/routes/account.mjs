// The signed-in user's account events (generation 2).
import { publicUser, requireCaller } from '../accounts.mjs';

export default function register(router) {
  // The temporary password has been replaced: the account no longer needs a forced change.
  router.post('/v2/account/password-changed', (ctx) => {
    const user = requireCaller(ctx);
    user.password_reset_required = false;
    return { message: 'Password change recorded', user: publicUser(user) };
  });
}
