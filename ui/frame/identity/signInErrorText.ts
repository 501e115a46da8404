// One sentence for the user from whatever a sign-in attempt throws, and the
// tests that tell a user's cancellation apart from a failure.

export type SignInProvider = 'google' | 'apple' | 'email';

const SESSION_EXPIRED = 'Your session has expired. Please sign in again.';
const INVALID_CREDENTIALS = 'Invalid email or password. Please try again.';

export const SIGN_IN_ERROR_TEXTS: Readonly<Record<string, string>> = Object.freeze({
  'auth/admin-restricted-operation': "This account isn't allowed to sign in. Please contact your administrator.",
  'auth/operation-not-allowed': "This sign-in method isn't enabled. Please contact your administrator.",
  'auth/user-disabled': 'This account has been disabled. Please contact your administrator.',
  'auth/user-not-found': 'This account is no longer active. Please contact your administrator.',
  'auth/user-token-expired': SESSION_EXPIRED,
  'auth/invalid-user-token': SESSION_EXPIRED,
  'auth/requires-recent-login': SESSION_EXPIRED,
  'auth/invalid-credential': INVALID_CREDENTIALS,
  'auth/invalid-login-credentials': INVALID_CREDENTIALS,
  'auth/wrong-password': INVALID_CREDENTIALS,
  'auth/invalid-email': 'Please enter a valid email address.',
  'auth/email-already-in-use': 'An account with this email already exists.',
  'auth/weak-password': 'Please choose a password that is harder to guess.',
  'auth/account-exists-with-different-credential': 'This email is already registered with a different sign-in method.',
  'auth/too-many-requests': 'Too many attempts. Please wait a moment and try again.',
  'auth/network-request-failed': "We couldn't reach the server. Check your connection and try again.",
});

export const PROVIDER_FALLBACK_TEXTS: Readonly<Record<SignInProvider, string>> = Object.freeze({
  google: "We couldn't verify your Google account. Please try again.",
  apple: "We couldn't verify your Apple ID. Please try again.",
  email: "We couldn't verify your email. Please try again.",
});

export const GENERIC_SIGN_IN_FALLBACK = "We couldn't complete your sign in. Please try again.";
export const UNKNOWN_SIGN_IN_ERROR = 'Unknown error during sign-in.';

const CANCELLATION_CODES = new Set(['auth/popup-closed-by-user', 'auth/cancelled-popup-request', 'auth/user-cancelled']);

const CANCELLATION_PATTERNS: readonly RegExp[] = [
  /cancelled|canceled|cancelling|canceling/i,
  /AuthorizationError error 1001/i,
  /WebAuthenticationSession error 1(?![0-9a-z])/i,
  /GIDSignInErrorDomain error -5/i,
  /GetCredentialCancellationException/i,
];

const CODE_IN_PARENS = /\((auth\/[a-z0-9-]+)\)/i;

function ownCode(error: unknown): string | undefined {
  if (typeof error !== 'object' || error === null) return undefined;
  const code = (error as { code?: unknown }).code;
  return typeof code === 'string' ? code : undefined;
}

/** The error's message, or the text itself; undefined for any other thrown value. */
function messageOf(error: unknown): string | undefined {
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  return undefined;
}

export function identityErrorCode(error: unknown): string | undefined {
  const code = ownCode(error);
  if (code !== undefined && code.toLowerCase().startsWith('auth/')) return code.toLowerCase();
  const found = CODE_IN_PARENS.exec(messageOf(error) ?? '');
  return found ? found[1].toLowerCase() : undefined;
}

export function signInErrorMessage(error: unknown, provider?: SignInProvider, fallback?: string): string {
  const fallbackText = fallback ?? (provider ? PROVIDER_FALLBACK_TEXTS[provider] : GENERIC_SIGN_IN_FALLBACK);
  const code = identityErrorCode(error);
  if (code !== undefined) return SIGN_IN_ERROR_TEXTS[code] ?? fallbackText;
  const message = (messageOf(error) ?? '').trim();
  if (message === '' || message.toLowerCase().startsWith('firebase:') || CODE_IN_PARENS.test(message)) {
    return fallbackText;
  }
  return message;
}

export function signInError(error: unknown, provider?: SignInProvider): Error {
  return new Error(signInErrorMessage(error, provider));
}

export function asError(value: unknown): Error {
  if (value instanceof Error) return value;
  if (typeof value === 'string') return new Error(value);
  return new Error(UNKNOWN_SIGN_IN_ERROR);
}

export function isSignInCancellation(error: unknown): boolean {
  const code = ownCode(error);
  if (code !== undefined && CANCELLATION_CODES.has(code.toLowerCase())) return true;
  const message = asError(error).message;
  return CANCELLATION_PATTERNS.some((pattern) => pattern.test(message));
}
