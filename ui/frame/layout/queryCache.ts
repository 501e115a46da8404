// The server-state cache: its defaults for every query, and a clean slate at every sign-out.
import { focusManager, QueryClient } from '@tanstack/react-query';
import type { IdentityUser } from '../identity/identityService';
import { beginSession, endSession } from '../scope/answerScope';

export function createQueryCache(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { staleTime: 30_000, retry: 1, refetchOnWindowFocus: true, refetchOnReconnect: true },
    },
  });
}

/** The cache's focus follows the window's "visibilitychange" and "focus" events. */
export function followWindowFocus(): void {
  focusManager.setEventListener((handleFocus) => {
    const changed = () => handleFocus(document.visibilityState !== 'hidden');
    window.addEventListener('visibilitychange', changed, false);
    window.addEventListener('focus', changed, false);
    return () => {
      window.removeEventListener('visibilitychange', changed);
      window.removeEventListener('focus', changed);
    };
  });
}

/**
 * On each identity event without a user, the first one included: the session ends for every
 * answer still on its way (whoever signed out: the sign-out action, a refused token), the
 * cache's running reads are cancelled and every query and mutation is dropped. An event with a
 * user opens the next session.
 */
export function clearOnSignOut(
  cache: QueryClient,
  onUserChanged: (listener: (user: IdentityUser | null) => void) => () => void,
): () => void {
  return onUserChanged((user) => {
    if (user) {
      beginSession();
      return;
    }
    endSession();
    void cache.cancelQueries();
    cache.clear();
  });
}
