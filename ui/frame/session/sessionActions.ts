// The second half of every sign-in (the cloud API's account, the organization, the next
// page) and the one sign-out.
import { ApiError } from '../api/apiError';
import { setOrganization, setOrganizations, setUser } from '../store/sessionSlice';
import { buildUser, isEmptyAnswer, type Organization } from '../domain';
import { beginSession, endSession } from '../scope/answerScope';
import type { AppDispatch, RootState } from '../store/stateStore';
import { isEmailNotVerified } from './codeHelpers';
import { joinPath } from './pendingJoinStore';
import type { UserServiceApi } from './userService';

export const USER_NOT_FOUND_TEXT = 'User not found after sign in';
export const LOGOUT_ERROR_LOG = 'Error during logout:';

export const ROUTES = {
  login: '/auth/login',
  verifyEmail: '/auth/verify-email',
  welcome: '/auth/welcome',
  forcePassword: '/auth/force-password',
  dashboard: '/dashboard',
} as const;

export interface SessionIdentity {
  currentUser(): { email: string | null; emailVerified: boolean } | null;
  signInWithCustomToken(token: string): Promise<{ user: { email: string | null } }>;
  signOut(): Promise<void>;
}

export interface SessionDeps {
  getState(): RootState;
  dispatch: AppDispatch;
  /** Goes to the path, replacing the current history entry. */
  navigate(path: string): void;
  identity: SessionIdentity;
  users: Pick<UserServiceApi, 'syncUser' | 'getMyOrganizations'>;
  readPendingJoin(): string | null;
  clearTempPassword(): void;
  /** The sensor's release at sign-out; resolves when done. */
  releaseDevice(): Promise<void>;
  exchangeGoogleIdToken(idToken: string): Promise<string>;
  exchangeGoogleCode(code: string, verifier: string, redirectUri?: string): Promise<{ token: string }>;
  setLoading(loading: boolean): void;
}

export interface SessionActionsApi {
  doSignIn(email: string): Promise<void>;
  doSignInWithGoogle(idToken: string): Promise<void>;
  doSignInWithGoogleCode(code: string, verifier: string, redirectUri?: string): Promise<void>;
  logout(): Promise<void>;
}

const record = (organization: Organization): Record<string, unknown> => ({ ...organization });

export function createSessionActions(deps: SessionDeps): SessionActionsApi {
  const { dispatch } = deps;

  const forgetUser = () => {
    dispatch(setUser(null));
    dispatch(setOrganizations([]));
  };

  /** Steps after the identity sign-in; throws on failure, leaving the clean-up to `attempt`. */
  async function completeSignIn(email: string): Promise<void> {
    let answer: Record<string, unknown> | null;
    try {
      answer = await deps.users.syncUser(email);
    } catch (error) {
      if (isEmailNotVerified(error)) {
        forgetUser();
        deps.navigate(ROUTES.verifyEmail);
        return;
      }
      if (error instanceof ApiError && error.status === 404) {
        // The server has no account for this identity yet.
        forgetUser();
        const pending = deps.readPendingJoin();
        if (deps.identity.currentUser()?.emailVerified === false) deps.navigate(ROUTES.verifyEmail);
        else deps.navigate(pending !== null ? joinPath(pending) : ROUTES.welcome);
        return;
      }
      throw error;
    }
    if (isEmptyAnswer(answer)) throw new Error(USER_NOT_FOUND_TEXT);

    dispatch(setUser(answer));
    const listed = await deps.users.getMyOrganizations();
    const passwordResetRequired = buildUser(answer).password_reset_required;
    const keptId = deps.getState().auth.organization.id;
    const kept = keptId === null || keptId === undefined ? undefined : listed.find((o) => o.id === keptId);
    const pending = deps.readPendingJoin();

    if (pending !== null && !passwordResetRequired) {
      const current = kept ?? listed[0];
      if (current) dispatch(setOrganization(record(current)));
      dispatch(setOrganizations(listed.map(record)));
      deps.navigate(joinPath(pending));
      return;
    }
    const current = kept ?? listed[0];
    if (!current) {
      dispatch(setOrganizations([]));
      deps.navigate(passwordResetRequired ? ROUTES.forcePassword : ROUTES.welcome);
      return;
    }
    // The kept organization is stored again with its listed name and role.
    dispatch(setOrganization(record(current)));
    dispatch(setOrganizations(listed.map(record)));
    deps.navigate(passwordResetRequired ? ROUTES.forcePassword : ROUTES.dashboard);
  }

  /** Sets `loading`; on failure clears it, signs out of the identity provider and passes the failure on. */
  async function attempt(steps: () => Promise<void>): Promise<void> {
    deps.setLoading(true);
    try {
      await steps();
    } catch (error) {
      deps.setLoading(false);
      await deps.identity.signOut().catch(() => undefined);
      throw error;
    }
  }

  async function signInWithCustomToken(token: string): Promise<void> {
    const credential = await deps.identity.signInWithCustomToken(token);
    await completeSignIn(credential.user.email ?? deps.identity.currentUser()?.email ?? '');
  }

  return {
    doSignIn: (email) => attempt(() => completeSignIn(email)),

    doSignInWithGoogle: (idToken) => attempt(async () => signInWithCustomToken(await deps.exchangeGoogleIdToken(idToken))),

    doSignInWithGoogleCode: (code, verifier, redirectUri) =>
      attempt(async () => {
        const { token } = await deps.exchangeGoogleCode(code, verifier, redirectUri);
        await signInWithCustomToken(token);
      }),

    async logout() {
      // From here on no answer asked for by this session is applied, however late it comes.
      endSession();
      try {
        deps.clearTempPassword();
        await deps.releaseDevice();
        await deps.identity.signOut();
        // The organization's id survives, so the next sign-in lands in the same clinic.
        const keptId = deps.getState().auth.organization.id;
        dispatch(setUser(null));
        dispatch(setOrganization({ id: keptId, name: '' }));
        dispatch(setOrganizations([]));
        deps.navigate(ROUTES.login);
      } catch (error) {
        console.error(LOGOUT_ERROR_LOG, error);
        // Still signed in: the next sign-out ends this session again.
        beginSession();
        throw error;
      }
    },
  };
}
