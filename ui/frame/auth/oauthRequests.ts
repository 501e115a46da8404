// The providers' authorization requests and the Google code exchange on the sign-in origin.
import { authOrigin, oauthSettings } from '../config/settings';
import { GOOGLE_VERIFY_FAILED_TEXT, nonEmptyText, postToAuthOrigin } from '../session/tokenExchange';
import { webCallbackUri } from './oauthCallbacks';
import { pkceChallenge, randomToken, sha256Hex, stateWithOrigin } from './oauthTokens';

export const GOOGLE_AUTH_PATH = '/o/oauth2/v2/auth';
export const APPLE_AUTH_PATH = '/auth/authorize';
export const APPLE_RETURN_PATH = '/api/auth/apple/callback';
export const GOOGLE_CODE_EXCHANGE_PATH = '/api/auth/google/token';

export interface GoogleRequest {
  url: string;
  state: string;
  verifier: string;
}

export interface AppleRequest {
  url: string;
  state: string;
  rawNonce: string;
}

function withQuery(base: string, members: [string, string][]): string {
  return `${base}?${new URLSearchParams(members).toString()}`;
}

export async function createGoogleRequest(redirectUri: string = webCallbackUri(authOrigin)): Promise<GoogleRequest> {
  const verifier = randomToken();
  const state = randomToken();
  const url = withQuery(`${oauthSettings.googleAuthOrigin}${GOOGLE_AUTH_PATH}`, [
    ['client_id', oauthSettings.googleWebClientId],
    ['redirect_uri', redirectUri],
    ['response_type', 'code'],
    ['scope', 'openid email profile'],
    ['state', state],
    ['code_challenge', await pkceChallenge(verifier)],
    ['code_challenge_method', 'S256'],
    ['prompt', 'select_account'],
  ]);
  return { url, state, verifier };
}

export async function createAppleRequest(returnOrigin?: string): Promise<AppleRequest> {
  const state = returnOrigin ? stateWithOrigin(returnOrigin) : randomToken();
  const rawNonce = randomToken();
  const url = withQuery(`${oauthSettings.appleAuthOrigin}${APPLE_AUTH_PATH}`, [
    ['client_id', oauthSettings.appleServicesId],
    ['redirect_uri', `${authOrigin}${APPLE_RETURN_PATH}`],
    ['response_type', 'code id_token'],
    ['response_mode', 'form_post'],
    ['scope', 'name email'],
    ['state', state],
    ['nonce', await sha256Hex(rawNonce)],
  ]);
  return { url, state, rawNonce };
}

/** An authorization code and its verifier for a custom token and Google's ID token. */
export async function exchangeGoogleCode(
  code: string,
  verifier: string,
  redirectUri?: string,
): Promise<{ token: string; idToken: string }> {
  const body: Record<string, string> = { code, code_verifier: verifier };
  if (redirectUri !== undefined) body.redirect_uri = redirectUri;
  const answer = await postToAuthOrigin(GOOGLE_CODE_EXCHANGE_PATH, body);
  const { token, idToken, error } = answer.body ?? {};
  if (answer.ok && nonEmptyText(token) && nonEmptyText(idToken)) return { token, idToken };
  throw new Error(nonEmptyText(error) ? error : GOOGLE_VERIFY_FAILED_TEXT);
}
