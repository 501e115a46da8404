// The scopes of a component: its mounting, and for a dialog its opening. Each call of the
// returned function captures the scope of that moment, for one request or one piece of work;
// an effect ends the scope of its run when it runs again (`return scope.end`).
import { useCallback, useEffect, useRef } from 'react';
import { useStore } from 'react-redux';
import type { RootState } from '../store/stateStore';
import { bothHold, sessionScope, type OwnedScope } from './answerScope';

/**
 * Holds while the component stays mounted and, when `open` is given, while the opening during
 * which the scope was captured lasts (a new opening is a new scope). A scope captured while
 * closed never holds.
 */
export function useMountScope(open = true): () => OwnedScope {
  const mounted = useRef(true);
  // Counted as the value changes, not after the next commit: a closing ends its scopes as it renders.
  const openings = useRef(0);
  const isOpen = useRef(open);
  if (isOpen.current !== open) {
    isOpen.current = open;
    openings.current += 1;
  }
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  return useCallback(() => {
    const at = openings.current;
    const openAtCapture = isOpen.current;
    let ended = false;
    return {
      holds: () => !ended && mounted.current && openAtCapture && openings.current === at,
      end: () => {
        ended = true;
      },
    };
  }, []);
}

/** A signed-in page's scope: its mounting (and opening), the session, the user and the clinic. */
export function usePageScope(open = true): () => OwnedScope {
  const store = useStore<RootState>();
  const mount = useMountScope(open);
  return useCallback(() => bothHold(mount(), sessionScope(store.getState)), [mount, store]);
}
