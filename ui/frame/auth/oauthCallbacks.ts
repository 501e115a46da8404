// Reading the address a provider's return lands on: the application's own scheme or the web page.
export const APP_SCHEME = 'velmora';
export const GOOGLE_APP_RETURN = 'auth/callback';
export const APPLE_APP_RETURN = 'auth/apple';
export const WEB_CALLBACK_PATH = '/auth/callback';

export const UNEXPECTED_CALLBACK_TEXT = 'Unexpected sign-in callback.';
export const LINK_EXPIRED_TEXT = 'This sign-in link has expired. Please try again.';
export const NO_GOOGLE_CODE_TEXT = 'Google did not return an authorization code.';
export const NO_APPLE_TOKEN_TEXT = 'Apple did not return an identity token.';
/** A provider's refusal reads as a cancellation by the user. */
export const USER_CANCELLED = 'user_cancelled';

function parse(url: string): URL {
  try {
    return new URL(url);
  } catch {
    throw new Error(UNEXPECTED_CALLBACK_TEXT);
  }
}

function isAppReturn(parsed: URL, hostAndPath: string): boolean {
  return parsed.protocol === `${APP_SCHEME}:` && `${parsed.host}${parsed.pathname}` === hostAndPath;
}

function appParams(url: string, hostAndPath: string): URLSearchParams {
  const parsed = parse(url);
  if (!isAppReturn(parsed, hostAndPath)) throw new Error(UNEXPECTED_CALLBACK_TEXT);
  return parsed.searchParams;
}

function originOf(origin: string): string {
  try {
    return new URL(origin).origin;
  } catch {
    return origin;
  }
}

function webParams(url: string, origin: string, fromFragment: boolean): URLSearchParams {
  const parsed = parse(url);
  const path = parsed.pathname.endsWith('/') ? parsed.pathname.slice(0, -1) : parsed.pathname;
  if (parsed.origin !== originOf(origin) || path !== WEB_CALLBACK_PATH) throw new Error(UNEXPECTED_CALLBACK_TEXT);
  return fromFragment ? new URLSearchParams(parsed.hash.replace(/^#/, '')) : parsed.searchParams;
}

function checked(params: URLSearchParams, expectedState: string | null | undefined, key: string, missing: string): string {
  if (params.has('error')) throw new Error(USER_CANCELLED);
  if (!expectedState || params.get('state') !== expectedState) throw new Error(LINK_EXPIRED_TEXT);
  const value = params.get(key);
  if (!value) throw new Error(missing);
  return value;
}

export function isGoogleAppCallback(url: string): boolean {
  try {
    return isAppReturn(new URL(url), GOOGLE_APP_RETURN);
  } catch {
    return false;
  }
}

export function parseGoogleAppCallback(url: string, expectedState?: string | null): { code: string } {
  return { code: checked(appParams(url, GOOGLE_APP_RETURN), expectedState, 'code', NO_GOOGLE_CODE_TEXT) };
}

export function parseAppleAppCallback(url: string, expectedState?: string | null): { idToken: string } {
  return { idToken: checked(appParams(url, APPLE_APP_RETURN), expectedState, 'id_token', NO_APPLE_TOKEN_TEXT) };
}

export function parseGoogleWebCallback(url: string, origin: string, expectedState?: string | null): { code: string } {
  return { code: checked(webParams(url, origin, false), expectedState, 'code', NO_GOOGLE_CODE_TEXT) };
}

export function parseAppleWebCallback(url: string, origin: string, expectedState?: string | null): { idToken: string } {
  return { idToken: checked(webParams(url, origin, true), expectedState, 'id_token', NO_APPLE_TOKEN_TEXT) };
}

export function webCallbackUri(origin: string): string {
  return `${origin}${WEB_CALLBACK_PATH}`;
}
