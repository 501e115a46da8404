// A page's opening work: run once per opening, even when the effect runs twice. Its answers
// count while the page stays open and nobody has signed out meanwhile (the scope it is given).
import { useEffect, useRef } from 'react';
import type { NavigateFunction } from 'react-router';
import { bothHold, sessionScope, type AnswerScope } from '../../scope/answerScope';
import { useMountScope } from '../../scope/usePageScope';
import type { AuthIdentity, AuthUser } from '../authServices';

export function useOnOpen(run: (scope: AnswerScope) => Promise<void> | void): void {
  const started = useRef(false);
  const latest = useRef(run);
  latest.current = run;
  const mountScope = useMountScope();
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void Promise.resolve(latest.current(bothHold(mountScope(), sessionScope()))).catch(() => undefined);
  }, [mountScope]);
}

/** The restored identity user, or null once the visitor has been sent to sign in (or has left meanwhile). */
export async function signedInUserOrLogin(identity: AuthIdentity, navigate: NavigateFunction, scope?: AnswerScope): Promise<AuthUser | null> {
  await identity.ready();
  if (scope && !scope.holds()) return null;
  const user = identity.currentUser();
  if (!user) void navigate('/auth/login', { replace: true });
  return user;
}
