// SessionActions for one component: its own `loading` flag over the page's store,
// identity service and router.
import { useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { exchangeGoogleCode } from '../auth/oauthRequests';
import { identity } from '../identity/identityService';
import { store } from '../store/pageStore';
import { readPendingJoin } from './pendingJoinStore';
import { createSessionActions, type SessionActionsApi, type SessionDeps } from './sessionActions';
import { runSignOutCleanup } from './signOutCleanup';
import { clearTempPassword } from './tempPasswordHolder';
import { exchangeGoogleIdToken } from './tokenExchange';
import { UserService } from './userService';

export interface SessionActionsState extends SessionActionsApi {
  /** True while this instance completes a sign-in; stays set after a successful one (the page is left). */
  loading: boolean;
}

/** The page's services; a test may replace any of them. */
export type SessionServices = Omit<SessionDeps, 'navigate' | 'setLoading'>;

export function pageSessionServices(): SessionServices {
  return {
    getState: store.getState,
    dispatch: store.dispatch,
    // Set up on first use, not when a component mounts.
    identity: {
      currentUser: () => identity().currentUser(),
      signInWithCustomToken: (token) => identity().signInWithCustomToken(token),
      signOut: () => identity().signOut(),
    },
    users: UserService,
    readPendingJoin: () => readPendingJoin(),
    clearTempPassword,
    releaseDevice: runSignOutCleanup,
    exchangeGoogleIdToken,
    exchangeGoogleCode,
  };
}

export function useSessionActions(services?: Partial<SessionServices>): SessionActionsState {
  const [loading, setLoading] = useState(false);
  const navigate = useNavigate();
  // The actions stay the same object while the router's navigate changes with the address.
  const navigateRef = useRef(navigate);
  navigateRef.current = navigate;
  const servicesRef = useRef(services);

  const actions = useMemo(
    () =>
      createSessionActions({
        ...pageSessionServices(),
        ...servicesRef.current,
        navigate: (path) => {
          void navigateRef.current(path, { replace: true });
        },
        setLoading,
      }),
    [],
  );
  return { ...actions, loading };
}
