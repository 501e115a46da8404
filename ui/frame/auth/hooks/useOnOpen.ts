// A page's opening work: run once per opening, even when the effect runs twice.
import { useEffect, useRef } from 'react';
import type { NavigateFunction } from 'react-router';
import type { AuthIdentity, AuthUser } from '../authServices';

export function useOnOpen(run: () => Promise<void> | void): void {
  const started = useRef(false);
  const latest = useRef(run);
  latest.current = run;
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void Promise.resolve(latest.current()).catch(() => undefined);
  }, []);
}

/** The restored identity user, or null once the visitor has been sent to sign in. */
export async function signedInUserOrLogin(identity: AuthIdentity, navigate: NavigateFunction): Promise<AuthUser | null> {
  await identity.ready();
  const user = identity.currentUser();
  if (!user) void navigate('/auth/login', { replace: true });
  return user;
}
