// The staff exit's Google and Apple re-authentication by platform, and what the dialog shows
// of it. On macOS (and Linux) the window lock is paused while the system sheet is up.
//
// Linux: a closed browser tab sends nothing back, so an attempt would last the auth session's
// 600 s (its pause of the lock ends sooner: see windowLock.ts). Hiding the dialog therefore
// ends the attempt for the page: the window is resumed at once and the attempt's later answer
// is dropped. A new
// press replaces the session; the replaced attempt's "cancelled" answer must not resume the
// window over the new attempt's browser, so only the attempt whose pause is in force resumes.
import { OAuthFlows } from '../../frame/auth';
import { NO_GOOGLE_ID_TOKEN_TEXT } from '../../frame/auth';
import { isMacosLike } from '../../frame/platform/platformInfo';
import {
  APPLE_UNSUPPORTED_TEXT,
  exitFailureText,
  GOOGLE_UNSUPPORTED_TEXT,
  NO_APPLE_TOKEN_TEXT,
  NO_GOOGLE_TOKEN_TEXT,
} from './exitFailure';

export type ExitProvider = 'google' | 'apple';

export interface StaffExitDeps {
  platform: string;
  /** The page's origin (web returns come back to its "/auth/callback"). */
  origin: string;
  googleClientId: string;
  pause(): Promise<void>;
  resume(): Promise<void>;
  reauthenticateWithGoogle(idToken: string): Promise<unknown>;
  reauthenticateWithApple(idToken: string, rawNonce?: string): Promise<unknown>;
  exchangeGoogleCode(code: string, verifier: string): Promise<{ idToken: string }>;
  /** The system web authentication session; settles with the return address. */
  authSession(url: string): Promise<string>;
  nativeGoogleIdToken(clientId: string): Promise<string>;
  nativeAppleIdentityToken(): Promise<string | undefined>;
  /** Sends the whole page to an address (web). */
  assign(url: string): void;
  openExternal(url: string): Promise<void>;
  listenDeepLinks(handler: (urls: string[]) => void): Promise<() => void>;
}

export interface StaffExitView {
  running(provider: ExitProvider | null): void;
  error(text: string): void;
  /** Re-authenticated: leave kiosk mode. */
  succeeded(): void;
}

export interface StaffExit {
  press(provider: ExitProvider): Promise<void>;
  /** The dialog became hidden (or went away). */
  hidden(): void;
}

// The attempt has handed over to another page or to a deep link; nothing more to do now.
const HANDED_OVER = Symbol('handed over');
const ABANDONED_TEXT = 'The exit attempt ended before its sign-in sheet opened.';

export function createStaffExit(deps: StaffExitDeps, view: StaffExitView, email: () => string): StaffExit {
  let attempts = 0;
  // The attempt whose answer the dialog waits for (0: none), and the one whose pause holds.
  let current = 0;
  let pausedBy = 0;
  let stopLinks: (() => void) | undefined;
  let linkListen = 0;
  const macosLike = isMacosLike(deps.platform);

  const stopListening = () => {
    linkListen += 1;
    stopLinks?.();
    stopLinks = undefined;
  };

  const finish = (id: number, outcome: { error: unknown; provider: ExitProvider } | null) => {
    if (id !== current) return;
    current = 0;
    if (outcome === null) {
      stopListening();
      view.succeeded();
      return;
    }
    view.running(null);
    const text = exitFailureText(outcome.error, outcome.provider, email());
    if (text !== null) view.error(text);
  };

  /** Runs a system sheet with the window lock paused; resumes whatever happened. */
  async function underSheet<T>(id: number, sheet: () => Promise<T>): Promise<T> {
    // Claimed before the pause is asked for: a hiding meanwhile must resume it.
    pausedBy = id;
    try {
      await deps.pause();
      // Hidden (or replaced) while the window was being paused: open no sheet for it.
      if (id !== current) throw new Error(ABANDONED_TEXT);
      return await sheet();
    } finally {
      if (pausedBy === id) {
        pausedBy = 0;
        await deps.resume();
      }
    }
  }

  async function listenForGoogleReturn(id: number): Promise<void> {
    stopListening();
    const mine = linkListen;
    const stop = await deps.listenDeepLinks((urls) => {
      const url = urls.find(OAuthFlows.isGoogleAppCallback);
      if (url === undefined || mine !== linkListen) return;
      stopListening();
      const attempt = OAuthFlows.takeGoogleAttempt('reauth');
      void (async () => {
        const { code } = OAuthFlows.parseGoogleAppCallback(url, attempt?.state);
        const { idToken } = await deps.exchangeGoogleCode(code, attempt!.verifier);
        await deps.reauthenticateWithGoogle(idToken);
      })().then(
        () => finish(id, null),
        (error: unknown) => finish(id, { error, provider: 'google' }),
      );
    });
    if (mine === linkListen) stopLinks = stop;
    else stop();
  }

  async function googleIdToken(id: number): Promise<string | typeof HANDED_OVER> {
    const platform = deps.platform;
    if (platform === 'web') {
      const request = await OAuthFlows.createGoogleRequest(OAuthFlows.webCallbackUri(deps.origin));
      OAuthFlows.saveGoogleAttempt('reauth', request);
      deps.assign(request.url);
      return HANDED_OVER;
    }
    if (platform === 'windows') {
      const request = await OAuthFlows.createGoogleRequest();
      OAuthFlows.saveGoogleAttempt('reauth', request);
      await listenForGoogleReturn(id);
      await deps.openExternal(request.url);
      return HANDED_OVER;
    }
    if (platform === 'ios' || platform === 'android') {
      try {
        return await deps.nativeGoogleIdToken(deps.googleClientId);
      } catch (error) {
        if (error instanceof Error && error.message === NO_GOOGLE_ID_TOKEN_TEXT) throw new Error(NO_GOOGLE_TOKEN_TEXT);
        throw error;
      }
    }
    if (macosLike) {
      return underSheet(id, async () => {
        const request = await OAuthFlows.createGoogleRequest();
        const returned = await deps.authSession(request.url);
        const { code } = OAuthFlows.parseGoogleAppCallback(returned, request.state);
        return (await deps.exchangeGoogleCode(code, request.verifier)).idToken;
      });
    }
    throw new Error(GOOGLE_UNSUPPORTED_TEXT);
  }

  async function appleToken(id: number): Promise<{ idToken: string | undefined; rawNonce?: string } | typeof HANDED_OVER> {
    const platform = deps.platform;
    if (platform === 'web') {
      const request = await OAuthFlows.createAppleRequest(deps.origin);
      OAuthFlows.saveAppleAttempt(request, 'reauth');
      deps.assign(request.url);
      return HANDED_OVER;
    }
    if (platform === 'ios') return { idToken: await deps.nativeAppleIdentityToken() };
    if (macosLike) {
      return underSheet(id, async () => {
        const request = await OAuthFlows.createAppleRequest();
        const returned = await deps.authSession(request.url);
        const { idToken } = OAuthFlows.parseAppleAppCallback(returned, request.state);
        return { idToken, rawNonce: request.rawNonce };
      });
    }
    throw new Error(APPLE_UNSUPPORTED_TEXT);
  }

  async function reauthenticate(id: number, provider: ExitProvider): Promise<boolean> {
    if (provider === 'google') {
      const idToken = await googleIdToken(id);
      if (idToken === HANDED_OVER) return false;
      if (!idToken) throw new Error(NO_GOOGLE_TOKEN_TEXT);
      if (id !== current) return false;
      await deps.reauthenticateWithGoogle(idToken);
      return true;
    }
    const token = await appleToken(id);
    if (token === HANDED_OVER) return false;
    if (!token.idToken) throw new Error(NO_APPLE_TOKEN_TEXT);
    if (id !== current) return false;
    await deps.reauthenticateWithApple(token.idToken, token.rawNonce);
    return true;
  }

  return {
    async press(provider) {
      if (current !== 0) return;
      const id = ++attempts;
      current = id;
      view.error('');
      view.running(provider);
      try {
        if (await reauthenticate(id, provider)) finish(id, null);
      } catch (error) {
        finish(id, { error, provider });
      }
    },
    hidden() {
      stopListening();
      current = 0;
      if (pausedBy !== 0) {
        pausedBy = 0;
        void deps.resume();
      }
      view.running(null);
      view.error('');
    },
  };
}
