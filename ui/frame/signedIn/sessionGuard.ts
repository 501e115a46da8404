// One run of the signed-in session guard; a newer run makes the older one stop after its next wait.
import type { RootState } from '../store/stateStore';

export type GuardOutcome = 'ready' | 'login' | 'force-password' | 'cancelled';

export interface GuardDeps {
  getState(): RootState;
  identityReady(): Promise<void>;
  hasIdentityUser(): boolean;
  signOut(): Promise<void>;
}

export async function runSessionGuard(deps: GuardDeps, cancelled: () => boolean): Promise<GuardOutcome> {
  await deps.identityReady().catch(() => undefined);
  if (cancelled()) return 'cancelled';
  const { user, organization } = deps.getState().auth;
  const noId = (id: unknown) => id === null || id === undefined;
  if (!deps.hasIdentityUser() || noId(user.id) || noId(organization.id)) {
    await deps.signOut().catch(() => undefined);
    return cancelled() ? 'cancelled' : 'login';
  }
  if (user.password_reset_required) return 'force-password';
  return 'ready';
}
