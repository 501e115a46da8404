// The staff exit's text for a failed re-authentication; null for a sign-in the user cancelled.
import { identityErrorCode, isSignInCancellation, signInErrorMessage, type SignInProvider } from '../../frame/identity/signInErrorText';

export const EXIT_FAILED_TEXT = 'Authentication failed. Please try again.';
export const NO_GOOGLE_TOKEN_TEXT = 'No token returned from Google.';
export const NO_APPLE_TOKEN_TEXT = 'No token returned from Apple.';
export const GOOGLE_UNSUPPORTED_TEXT = 'Google sign-in is not supported on this platform.';
export const APPLE_UNSUPPORTED_TEXT = 'Apple sign-in is not supported on this platform.';

export const wrongAccountText = (email: string): string => `Wrong account. Please sign in as ${email}.`;

const WRONG_ACCOUNT = /user-mismatch|credential-already-in-use/;

function rawMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === 'string' ? error : '';
}

export function exitFailureText(error: unknown, provider: SignInProvider, email: string): string | null {
  if (isSignInCancellation(error)) return null;
  // The mapping turns the identity provider's codes into sentences, so the wrong account is
  // told by the code and the raw message first.
  const mapped = signInErrorMessage(error, provider);
  if ([identityErrorCode(error) ?? '', rawMessage(error), mapped].some((text) => WRONG_ACCOUNT.test(text))) {
    return wrongAccountText(email);
  }
  return mapped || EXIT_FAILED_TEXT;
}
