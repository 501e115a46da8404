// The web return of Google and Apple: finishes a sign-in, or the kiosk's re-authentication.
import { asError, isSignInCancellation, signInError } from '../identity/signInErrorText';
import { attemptKindOf, peekAttemptStates, takeAppleAttempt, takeGoogleAttempt } from './oauthAttempts';
import { parseAppleWebCallback, parseGoogleWebCallback, webCallbackUri } from './oauthCallbacks';
import type { AuthIdentity } from './authServices';

export const SESSION_ENDED_TEXT = 'Your session has ended. Please sign in again.';
export const REAUTH_FAILED_TEXT = 'Authentication failed. Please try again.';

export interface WebCallbackDeps {
  platform: string;
  /** The full address the provider returned to, and the page's origin. */
  href: string;
  origin: string;
  /** Goes to the path, replacing the current history entry. */
  navigate(path: string): void;
  identity: Pick<AuthIdentity, 'ready' | 'currentUser' | 'signInWithApple' | 'reauthenticateWithGoogle' | 'reauthenticateWithApple'>;
  exchangeGoogleCode(code: string, verifier: string, redirectUri?: string): Promise<{ idToken: string }>;
  doSignIn(email: string): Promise<void>;
  doSignInWithGoogleCode(code: string, verifier: string, redirectUri?: string): Promise<void>;
  /** The store user's address, for the wrong-account text. */
  storeUserEmail(): string;
  leaveKioskMode(): void;
  toastError(message: string): void;
  setSignInNotice(message: string): void;
}

/** The text of a failed re-authentication. */
export function reauthFailureText(error: unknown, storeUserEmail: string): string {
  const message = asError(error).message;
  if (message.includes('user-mismatch') || message.includes('credential-already-in-use')) {
    return `Wrong account. Please sign in as ${storeUserEmail}.`;
  }
  return message || REAUTH_FAILED_TEXT;
}

async function reauthenticate(deps: WebCallbackDeps, apple: boolean): Promise<void> {
  await deps.identity.ready();
  if (!deps.identity.currentUser()) throw new Error(SESSION_ENDED_TEXT);
  if (apple) {
    const attempt = takeAppleAttempt('reauth');
    const { idToken } = parseAppleWebCallback(deps.href, deps.origin, attempt?.state);
    await deps.identity.reauthenticateWithApple(idToken, attempt?.rawNonce);
  } else {
    const attempt = takeGoogleAttempt('reauth');
    const { code } = parseGoogleWebCallback(deps.href, deps.origin, attempt?.state);
    const { idToken } = await deps.exchangeGoogleCode(code, attempt?.verifier ?? '', webCallbackUri(deps.origin));
    await deps.identity.reauthenticateWithGoogle(idToken);
  }
}

async function signIn(deps: WebCallbackDeps, apple: boolean): Promise<void> {
  if (apple) {
    const attempt = takeAppleAttempt('sign-in');
    const { idToken } = parseAppleWebCallback(deps.href, deps.origin, attempt?.state);
    const credential = await deps.identity.signInWithApple(idToken, attempt?.rawNonce);
    await deps.doSignIn(credential.user.email ?? '');
  } else {
    const attempt = takeGoogleAttempt('sign-in');
    const { code } = parseGoogleWebCallback(deps.href, deps.origin, attempt?.state);
    await deps.doSignInWithGoogleCode(code, attempt?.verifier ?? '', webCallbackUri(deps.origin));
  }
}

function fragmentProvider(href: string): string | null {
  const hash = href.indexOf('#');
  return hash < 0 ? null : new URLSearchParams(href.slice(hash + 1)).get('provider');
}

/** The bare path of an address (no query, no fragment). */
export function barePath(href: string): string {
  try {
    return new URL(href).pathname;
  } catch {
    return href.replace(/[?#].*$/, '');
  }
}

export async function finishWebCallback(deps: WebCallbackDeps): Promise<void> {
  if (deps.platform !== 'web') {
    deps.navigate('/auth/login');
    return;
  }
  const apple = fragmentProvider(deps.href) === 'apple';
  // The codes must not stay in the address bar or the history.
  deps.navigate(barePath(deps.href));
  const kind = attemptKindOf(deps.href, peekAttemptStates(apple ? 'apple' : 'google'));
  if (kind === 'reauth') {
    try {
      await reauthenticate(deps, apple);
      deps.leaveKioskMode();
      deps.navigate('/dashboard');
    } catch (error) {
      if (!isSignInCancellation(error)) deps.toastError(reauthFailureText(error, deps.storeUserEmail()));
      deps.navigate('/kiosk');
    }
    return;
  }
  try {
    await signIn(deps, apple);
  } catch (error) {
    if (!isSignInCancellation(error)) deps.setSignInNotice(signInError(error, apple ? 'apple' : 'google').message);
    deps.navigate('/auth/login');
  }
}
