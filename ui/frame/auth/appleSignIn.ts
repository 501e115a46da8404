// Sign in with Apple by platform, finished through SessionActions.
import type { IdentityService } from '../identity/identityService';
import { isMacosLike } from '../platform/platformInfo';
import type { SessionActionsApi } from '../session/sessionActions';
import { saveAppleAttempt } from './oauthAttempts';
import { NO_APPLE_TOKEN_TEXT, parseAppleAppCallback } from './oauthCallbacks';
import { createAppleRequest } from './oauthRequests';
import { nativeAppleIdentityToken, runAuthSession } from './nativeSignIn';
import { pageNavigation } from './pageNavigation';

export const APPLE_UNSUPPORTED_TEXT = 'Apple Sign-In is only supported on iOS, macOS and the web.';

export interface AppleAttemptHooks {
  /** The request has gone to the shell's web authentication session. */
  sessionSent(): void;
  /** The session came back; the attempt runs again. */
  returned(): void;
}

export type AppleIdentity = Pick<IdentityService, 'signInWithApple'>;

export async function startAppleSignIn(
  platform: string,
  actions: SessionActionsApi,
  identity: AppleIdentity,
  hooks: AppleAttemptHooks,
): Promise<void> {
  if (platform === 'ios') {
    const identityToken = await nativeAppleIdentityToken();
    if (!identityToken) throw new Error(NO_APPLE_TOKEN_TEXT);
    // The native sheet takes no nonce.
    const credential = await identity.signInWithApple(identityToken);
    await actions.doSignIn(credential.user.email ?? '');
    return;
  }
  if (isMacosLike(platform)) {
    const request = await createAppleRequest();
    const returned = await runAuthSession(request.url, hooks.sessionSent);
    hooks.returned();
    const { idToken } = parseAppleAppCallback(returned, request.state);
    const credential = await identity.signInWithApple(idToken, request.rawNonce);
    await actions.doSignIn(credential.user.email ?? '');
    return;
  }
  if (platform === 'web') {
    const request = await createAppleRequest(window.location.origin);
    saveAppleAttempt(request);
    pageNavigation.assign(request.url);
    return;
  }
  throw new Error(APPLE_UNSUPPORTED_TEXT);
}
