// Follows the identity session: the first state moves the user between the sign-in pages
// and the start page; every later sign-out cleans up and returns to the sign-in page.
import type { IdentityUser } from '../identity/identityService';
import { redirectTarget } from './redirectTarget';

export interface AuthWatcherHooks {
  onUserChanged(listener: (user: IdentityUser | null) => void): () => void;
  /** 500 ms inside the desktop shell, 0 on the web. */
  firstEventDelayMs: number;
  /** The address path at the moment of deciding. */
  currentPath(): string;
  replaceRoute(path: string): void;
  showChildren(): void;
  /** Started, not awaited, on each later sign-out (the device clean-up). */
  onSignedOut(): void;
  /** Sets `showAllNearbyDevices` back to true once the persisted state is restored. */
  resetNearbyDevices(): void;
}

/** Starts watching; the returned function stops listening and cancels the pending timer. */
export function startAuthWatcher(hooks: AuthWatcherHooks): () => void {
  let live = true;
  let seenFirst = false;
  let timer: ReturnType<typeof setTimeout> | undefined;

  const stop = hooks.onUserChanged((user) => {
    if (!live) return;
    if (!seenFirst) {
      seenFirst = true;
      const signedIn = user !== null;
      timer = setTimeout(() => {
        if (!live) return;
        const target = redirectTarget(hooks.currentPath(), signedIn);
        if (target) hooks.replaceRoute(target);
        hooks.showChildren();
      }, hooks.firstEventDelayMs);
      return;
    }
    if (user) return;
    try {
      hooks.onSignedOut();
    } catch {
      // the clean-up reports its own failures
    }
    hooks.resetNearbyDevices();
    if (live && !hooks.currentPath().startsWith('/auth')) hooks.replaceRoute('/auth/login');
  });

  return () => {
    live = false;
    if (timer !== undefined) clearTimeout(timer);
    stop();
  };
}
