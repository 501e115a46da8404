// The plain JSON calls to the sign-in origin: no token, no failure mapping of the API client.
import { NETWORK_FAILURE_TEXT } from '../api/apiError';
import { authOrigin } from '../config/settings';

export const GOOGLE_VERIFY_FAILED_TEXT = 'Could not verify the Google account. Please try again.';

export interface AuthOriginAnswer {
  ok: boolean;
  /** The parsed JSON object, or undefined when the answer was not one. */
  body: Record<string, unknown> | undefined;
}

export async function postToAuthOrigin(path: string, body: Record<string, unknown>): Promise<AuthOriginAnswer> {
  let response: Response;
  try {
    response = await fetch(`${authOrigin}${path}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    });
  } catch (error) {
    throw new Error(NETWORK_FAILURE_TEXT, { cause: error });
  }
  let parsed: unknown;
  try {
    parsed = JSON.parse(await response.text()) as unknown;
  } catch {
    parsed = undefined;
  }
  const object = typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : undefined;
  return { ok: response.status >= 200 && response.status <= 299, body: object };
}

export const nonEmptyText = (value: unknown): value is string => typeof value === 'string' && value !== '';

/** A Google ID token for a custom token of the identity provider. */
export async function exchangeGoogleIdToken(idToken: string): Promise<string> {
  const answer = await postToAuthOrigin('/api/auth/google/firebase-token', { id_token: idToken });
  const token = answer.body?.token;
  if (!answer.ok || !nonEmptyText(token)) throw new Error(GOOGLE_VERIFY_FAILED_TEXT);
  return token;
}
