// The shell's sign-in services: the native sheets of iOS and Android and the system's
// web authentication session.
import { invoke } from '../bridge';
import { APP_SCHEME } from './oauthCallbacks';

export const NO_GOOGLE_ID_TOKEN_TEXT = 'No idToken returned from Google';

const idTokenOf = (answer: unknown, key: string): string | undefined => {
  const value = typeof answer === 'object' && answer !== null ? (answer as Record<string, unknown>)[key] : undefined;
  return typeof value === 'string' && value !== '' ? value : undefined;
};

/** The native Google sheet; answers Google's ID token. */
export async function nativeGoogleIdToken(clientId: string): Promise<string> {
  const answer = await invoke<unknown>('plugin:google-auth|sign_in', {
    payload: { clientId, scopes: ['openid', 'email', 'profile'], flowType: 'native' },
  });
  const idToken = idTokenOf(answer, 'idToken');
  if (!idToken) throw new Error(NO_GOOGLE_ID_TOKEN_TEXT);
  return idToken;
}

/** The native Sign in with Apple sheet; answers the identity token, if any. */
export async function nativeAppleIdentityToken(): Promise<string | undefined> {
  const answer = await invoke<unknown>('plugin:sign-in-with-apple|get_apple_id_credential', {
    payload: { scope: ['email', 'fullName'] },
  });
  return idTokenOf(answer, 'identityToken');
}

/**
 * Runs the provider's page in the system's web authentication session. `sent` is called
 * as soon as the request has gone to the shell; the promise settles with the return address.
 */
export function runAuthSession(authUrl: string, sent: () => void): Promise<string> {
  const answer = invoke<string>('plugin:auth-session|start', { authUrl, callbackUrlScheme: APP_SCHEME });
  sent();
  return answer;
}
