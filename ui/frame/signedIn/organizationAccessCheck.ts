// Checks that the current organization is still one of the user's, and moves them on when not.
import type { ToastApi } from '../kit';
import { sessionScope, type AnswerScope } from '../scope/answerScope';
import { setOrganization, setOrganizations } from '../store/sessionSlice';
import type { AppDispatch, RootState } from '../store/stateStore';
import type { Organization } from '../domain';

export const ACCESS_CHECK_THROTTLE_MS = 30_000;
export const WELCOME_PATH = '/auth/welcome';

export type AccessOutcome = 'stay' | 'switch' | 'welcome';

export interface AccessCheckDeps {
  getState(): RootState;
  dispatch: AppDispatch;
  getMyOrganizations(): Promise<Organization[]>;
  /**
   * Captured as a run starts (the session, user and clinic of that moment by default); a run
   * whose scope has ended meanwhile (a sign-out, a switch, the layout gone) changes nothing.
   */
  scope?(): AnswerScope;
  toast: Pick<ToastApi, 'warning'>;
  replace(path: string): void;
  now?: () => number;
}

export interface AccessCheckOptions {
  announce?: boolean;
  force?: boolean;
}

const asRecord = (organization: Organization): Record<string, unknown> => ({ ...organization });

/** One check per layout: single flight, throttled after "stay"; never fails. */
export function createOrganizationAccessCheck(deps: AccessCheckDeps) {
  const now = deps.now ?? Date.now;
  let inFlight = false;
  let lastStay = 0;

  return async function check({ announce = true, force = false }: AccessCheckOptions = {}): Promise<AccessOutcome | undefined> {
    if (inFlight) return undefined;
    if (!force && lastStay !== 0 && now() - lastStay < ACCESS_CHECK_THROTTLE_MS) return undefined;
    inFlight = true;
    try {
      const current = deps.getState().auth.organization;
      const asked = deps.scope ? deps.scope() : sessionScope(deps.getState);
      const list = await deps.getMyOrganizations();
      if (!asked.holds()) return undefined;
      const kept = current.id !== null ? list.find((o) => o.id === current.id) : undefined;
      deps.dispatch(setOrganizations(list.map(asRecord)));
      if (kept) {
        lastStay = now();
        if (kept.role !== current.role || kept.name !== current.name) deps.dispatch(setOrganization(asRecord(kept)));
        return 'stay';
      }
      if (list.length > 0) {
        const next = list[0];
        deps.dispatch(setOrganization(asRecord(next)));
        if (announce && current.name) deps.toast.warning(`You no longer have access to ${current.name}. Switched to ${next.name}.`);
        deps.replace('/dashboard');
        return 'switch';
      }
      deps.dispatch(setOrganization({ id: null, name: '', role: null }));
      if (announce && current.name) deps.toast.warning(`You no longer have access to ${current.name}.`);
      deps.replace(WELCOME_PATH);
      return 'welcome';
    } catch {
      return undefined;
    } finally {
      inFlight = false;
    }
  };
}

export type OrganizationAccessCheckRun = ReturnType<typeof createOrganizationAccessCheck>;
