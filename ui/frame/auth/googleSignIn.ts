// Google sign-in by platform, finished through SessionActions.
import { oauthSettings } from '../config/settings';
import { isMacosLike, openExternal } from '../platform/platformInfo';
import type { SessionActionsApi } from '../session/sessionActions';
import { saveGoogleAttempt, takeGoogleAttempt } from './oauthAttempts';
import { isGoogleAppCallback, parseGoogleAppCallback, webCallbackUri } from './oauthCallbacks';
import { createGoogleRequest } from './oauthRequests';
import { nativeGoogleIdToken, runAuthSession } from './nativeSignIn';
import { pageNavigation } from './pageNavigation';

export interface AttemptHooks {
  /** The request has gone to the shell's web authentication session. */
  sessionSent(): void;
}

export async function startGoogleSignIn(platform: string, actions: SessionActionsApi, hooks: AttemptHooks): Promise<void> {
  if (platform === 'ios' || platform === 'android') {
    const clientId = platform === 'ios' ? oauthSettings.googleIosClientId : oauthSettings.googleWebClientId;
    await actions.doSignInWithGoogle(await nativeGoogleIdToken(clientId));
    return;
  }
  if (isMacosLike(platform)) {
    const request = await createGoogleRequest();
    const returned = await runAuthSession(request.url, hooks.sessionSent);
    const { code } = parseGoogleAppCallback(returned, request.state);
    await actions.doSignInWithGoogleCode(code, request.verifier);
    return;
  }
  if (platform === 'web') {
    const request = await createGoogleRequest(webCallbackUri(window.location.origin));
    saveGoogleAttempt('sign-in', request);
    pageNavigation.assign(request.url);
    return;
  }
  // Windows and any other desktop: the system browser, back through a deep link.
  const request = await createGoogleRequest();
  saveGoogleAttempt('sign-in', request);
  await openExternal(request.url);
}

/** A delivered list of deep links: the first Google app return finishes the stored attempt. */
export async function finishGoogleDeepLink(urls: readonly string[], actions: SessionActionsApi): Promise<void> {
  const url = urls.find(isGoogleAppCallback);
  if (url === undefined) return;
  const attempt = takeGoogleAttempt('sign-in');
  const { code } = parseGoogleAppCallback(url, attempt?.state);
  // The parser has checked the state, so the attempt is there.
  await actions.doSignInWithGoogleCode(code, attempt!.verifier);
}
