import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, useLocation } from 'react-router';
import { authOrigin, oauthSettings } from '../config/settings';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { createFakeSession, type FakeSession } from '../testing/fakeSession';
import { AppleSignInButton } from './AppleSignInButton';
import { GoogleSignInButton } from './GoogleSignInButton';
import type { AppleIdentity } from './appleSignIn';
import { OAuthFlows } from './oauthFlows';
import { pkceChallenge } from './oauthTokens';
import { pageNavigation } from './pageNavigation';

const REPLACED = 'authentication session cancelled: a new session was started';

let bridge: FakeBridge & { uninstall(): void };
let session: FakeSession;
let sessions: { authUrl: string; resolve(url: string): void; reject(text: string): void }[];
let errors: string[];
let starts: number;

function Where() {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

function installShell(platform: string) {
  bridge = installFakeBridge({ platform });
  sessions = [];
  // One session at a time, as the shell's broker: a new start cancels the running one.
  bridge.on('plugin:auth-session|start', {
    args: { authUrl: 'string', callbackUrlScheme: 'string' },
    handle: (args) =>
      new Promise((resolve, reject) => {
        sessions.at(-1)?.reject(REPLACED);
        sessions.push({ authUrl: String(args.authUrl), resolve, reject });
      }),
  });
  bridge.on('plugin:opener|open_url', { args: { url: 'string' } });
}

function renderButton(which: 'google' | 'apple', appleIdentity?: AppleIdentity) {
  const props = {
    services: session.services,
    onAttemptStart: () => (starts += 1),
    onError: (e: Error) => errors.push(e.message),
  };
  render(
    <MemoryRouter initialEntries={['/auth/login']}>
      {which === 'google' ? <GoogleSignInButton {...props} /> : <AppleSignInButton {...props} appleIdentity={appleIdentity} />}
      <Where />
    </MemoryRouter>,
  );
  return screen.getByRole('button');
}

const where = () => screen.getByTestId('where').textContent;
const stateOf = (url: string) => new URL(url).searchParams.get('state')!;

beforeEach(() => {
  session = createFakeSession();
  errors = [];
  starts = 0;
});
afterEach(() => {
  cleanup();
  bridge?.uninstall();
  sessionStorage.clear();
});

describe('GoogleSignInButton', () => {
  it.each([
    ['ios', oauthSettings.googleIosClientId],
    ['android', oauthSettings.googleWebClientId],
  ])('%s: the native sheet, its ID token exchanged', async (platform, clientId) => {
    installShell(platform);
    bridge.on('plugin:google-auth|sign_in', () => ({ idToken: 'gid-1' }));
    await userEvent.click(renderButton('google'));
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(bridge.callsOf('plugin:google-auth|sign_in')).toEqual([
      { payload: { clientId, scopes: ['openid', 'email', 'profile'], flowType: 'native' } },
    ]);
    expect(session.calls).toEqual(['idToken:gid-1', 'custom:custom-from-id-token', 'sync:ann@clinic.test']);
    expect(starts).toBe(1);
  });

  it('android: an answer without idToken is shown; the button is usable again', async () => {
    installShell('android');
    bridge.on('plugin:google-auth|sign_in', () => ({}));
    const button = renderButton('google');
    await userEvent.click(button);
    await waitFor(() => expect(errors).toEqual(['No idToken returned from Google']));
    expect(button).toBeEnabled();
  });

  it('ios: a cancelled sheet shows nothing', async () => {
    installShell('ios');
    bridge.on('plugin:google-auth|sign_in', () => {
      throw 'The operation couldn’t be completed. (com.google.GIDSignIn error -5.) GIDSignInErrorDomain error -5';
    });
    const button = renderButton('google');
    await userEvent.click(button);
    await waitFor(() => expect(button).toBeEnabled());
    expect(errors).toEqual([]);
  });

  describe('linux takes the macOS way: the web authentication session', () => {
    beforeEach(() => installShell('linux'));

    it('usable once the session is sent; the return finishes with the code and verifier; the spinner follows loading', async () => {
      const release = session.holdSync();
      const button = renderButton('google');
      await userEvent.click(button);
      await waitFor(() => expect(sessions).toHaveLength(1));
      expect(bridge.callsOf('plugin:auth-session|start')[0].callbackUrlScheme).toBe('velmora');
      const authUrl = new URL(sessions[0].authUrl);
      expect(authUrl.searchParams.get('redirect_uri')).toBe(`${authOrigin}/auth/callback`);
      // A closed browser tab sends nothing back: the button does not wait for it.
      await waitFor(() => expect(button).toBeEnabled());
      expect(button).toHaveTextContent('Continue with Google');

      await act(async () => sessions[0].resolve(`velmora://auth/callback?code=C-1&state=${stateOf(sessions[0].authUrl)}`));
      await waitFor(() => expect(button).toHaveTextContent('Signing in...'));
      expect(button).toBeDisabled();
      const [, code, verifier, redirect] = session.calls[0].split(':');
      expect([code, redirect]).toEqual(['C-1', undefined]);
      expect(await pkceChallenge(verifier)).toBe(authUrl.searchParams.get('code_challenge'));

      release();
      await waitFor(() => expect(where()).toBe('/dashboard'));
      // Kept after success: the page is being left.
      expect(button).toHaveTextContent('Signing in...');
      expect(errors).toEqual([]);
    });

    it('a new press replaces the session silently; a late return of the replaced attempt has expired', async () => {
      const button = renderButton('google');
      await userEvent.click(button);
      await waitFor(() => expect(button).toBeEnabled());
      const first = sessions[0].authUrl;
      await userEvent.click(button);
      await waitFor(() => expect(sessions).toHaveLength(2));
      await waitFor(() => expect(button).toBeEnabled());
      expect(errors).toEqual([]);
      expect(starts).toBe(2);

      // The first tab's return arrives now and is handed to the running session.
      await act(async () => sessions[1].resolve(`velmora://auth/callback?code=OLD&state=${stateOf(first)}`));
      await waitFor(() => expect(errors).toEqual(['This sign-in link has expired. Please try again.']));
      expect(session.calls).toEqual([]);
      expect(button).toBeEnabled();
    });

    it.each([
      ['a refusal by the provider', (state: string) => `velmora://auth/callback?error=access_denied&state=${state}`, []],
      ['a return of another form', () => 'velmora://auth/apple?code=C', ['Unexpected sign-in callback.']],
      ['no code', (state: string) => `velmora://auth/callback?state=${state}`, ['Google did not return an authorization code.']],
    ])('%s', async (_name, answer, shown) => {
      const button = renderButton('google');
      await userEvent.click(button);
      await waitFor(() => expect(sessions).toHaveLength(1));
      await act(async () => sessions[0].resolve(answer(stateOf(sessions[0].authUrl))));
      await waitFor(() => expect(errors).toEqual(shown));
      expect(button).toBeEnabled();
      expect(session.calls).toEqual([]);
    });

    it('a session that times out shows nothing', async () => {
      renderButton('google');
      await userEvent.click(screen.getByRole('button'));
      await waitFor(() => expect(sessions).toHaveLength(1));
      await act(async () => sessions[0].reject('authentication session cancelled: no answer within 600 seconds'));
      expect(errors).toEqual([]);
    });
  });

  it('windows: the system browser, then the deep link finishes the stored attempt; other links are ignored', async () => {
    installShell('windows');
    const button = renderButton('google');
    await waitFor(() => expect(bridge.listenerCount('deep-link://new-url')).toBe(1));
    await userEvent.click(button);
    await waitFor(() => expect(bridge.callsOf('plugin:opener|open_url')).toHaveLength(1));
    await waitFor(() => expect(button).toBeEnabled());
    const url = String(bridge.callsOf('plugin:opener|open_url')[0].url);
    const stored = OAuthFlows.peekAttemptStates('google');
    expect(stored.signIn).toBe(stateOf(url));

    await act(async () => bridge.emit('deep-link://new-url', ['velmora://join/abc', `velmora://auth/apple?state=${stored.signIn}`]));
    expect(session.calls).toEqual([]);
    await act(async () =>
      bridge.emit('deep-link://new-url', ['velmora://join/abc', `velmora://auth/callback?code=W-1&state=${stored.signIn}`]),
    );
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(session.calls[0]).toMatch(/^code:W-1:[A-Za-z0-9_-]{43}$/);
    expect(OAuthFlows.peekAttemptStates('google')).toEqual({});

    // Used once: the same link again has no attempt behind it.
    await act(async () => bridge.emit('deep-link://new-url', [`velmora://auth/callback?code=W-1&state=${stored.signIn}`]));
    await waitFor(() => expect(errors).toEqual(['This sign-in link has expired. Please try again.']));
  });

  it('web: the page leaves for Google with its own return page; the attempt is stored', async () => {
    installShell('web');
    bridge.uninstall();
    const assign = vi.spyOn(pageNavigation, 'assign').mockImplementation(() => undefined);
    await userEvent.click(renderButton('google'));
    await waitFor(() => expect(assign).toHaveBeenCalledTimes(1));
    const url = new URL(assign.mock.calls[0][0]);
    expect(url.searchParams.get('redirect_uri')).toBe(`${window.location.origin}/auth/callback`);
    const attempt = OAuthFlows.takeGoogleAttempt('sign-in');
    expect(attempt?.state).toBe(url.searchParams.get('state'));
    expect(await pkceChallenge(attempt!.verifier)).toBe(url.searchParams.get('code_challenge'));
  });

  it('back from the back-forward cache the busy state is set back to loading', async () => {
    installShell('web');
    bridge.uninstall();
    vi.spyOn(pageNavigation, 'assign').mockImplementation(() => undefined);
    const button = renderButton('google');
    await userEvent.click(button);
    await waitFor(() => expect(button).toBeDisabled());
    const shown = new Event('pageshow') as PageTransitionEvent;
    Object.defineProperty(shown, 'persisted', { value: true });
    act(() => void window.dispatchEvent(shown));
    expect(button).toBeEnabled();
  });
});

describe('AppleSignInButton', () => {
  function appleIdentity() {
    const seen: [string, string | undefined][] = [];
    const identity: AppleIdentity & { seen: typeof seen } = {
      seen,
      signInWithApple: vi.fn(async (idToken: string, rawNonce?: string) => {
        seen.push([idToken, rawNonce]);
        return { user: { email: 'apple@clinic.test' } } as Awaited<ReturnType<AppleIdentity['signInWithApple']>>;
      }),
    };
    return identity;
  }

  it('ios: the native sheet; its identity token without a nonce', async () => {
    installShell('ios');
    bridge.on('plugin:sign-in-with-apple|get_apple_id_credential', () => ({ identityToken: 'apple-jwt' }));
    const identity = appleIdentity();
    await userEvent.click(renderButton('apple', identity));
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(bridge.callsOf('plugin:sign-in-with-apple|get_apple_id_credential')).toEqual([{ payload: { scope: ['email', 'fullName'] } }]);
    expect(identity.seen).toEqual([['apple-jwt', undefined]]);
    expect(session.calls).toEqual(['sync:apple@clinic.test']);
  });

  it('linux: the session; the ID token and the raw nonce whose digest Apple got', async () => {
    installShell('linux');
    const identity = appleIdentity();
    const button = renderButton('apple', identity);
    await userEvent.click(button);
    await waitFor(() => expect(sessions).toHaveLength(1));
    await waitFor(() => expect(button).toBeEnabled());
    const authUrl = new URL(sessions[0].authUrl);
    expect(authUrl.searchParams.get('redirect_uri')).toBe(`${authOrigin}/api/auth/apple/callback`);
    await act(async () => sessions[0].resolve(`velmora://auth/apple?id_token=AJ&state=${authUrl.searchParams.get('state')}`));
    await waitFor(() => expect(where()).toBe('/dashboard'));
    const [[token, rawNonce]] = identity.seen;
    expect(token).toBe('AJ');
    expect(await OAuthFlows.sha256Hex(rawNonce!)).toBe(authUrl.searchParams.get('nonce'));
  });

  it('linux: a replaced session shows nothing; a refused credential shows the table text', async () => {
    installShell('linux');
    const identity = appleIdentity();
    identity.signInWithApple = async () => {
      throw Object.assign(new Error('Firebase: Error (auth/invalid-credential).'), { code: 'auth/invalid-credential' });
    };
    const button = renderButton('apple', identity);
    await userEvent.click(button);
    await waitFor(() => expect(sessions).toHaveLength(1));
    await userEvent.click(button);
    await waitFor(() => expect(sessions).toHaveLength(2));
    expect(errors).toEqual([]);
    await act(async () => sessions[1].resolve(`velmora://auth/apple?id_token=AJ&state=${stateOf(sessions[1].authUrl)}`));
    await waitFor(() => expect(errors).toEqual(['Invalid email or password. Please try again.']));
    expect(button).toBeEnabled();
  });

  it.each(['android', 'windows'])('%s: not supported', async (platform) => {
    installShell(platform);
    const button = renderButton('apple', appleIdentity());
    await userEvent.click(button);
    await waitFor(() => expect(errors).toEqual(['Apple Sign-In is only supported on iOS, macOS and the web.']));
    expect(button).toBeEnabled();
  });

  it('web: the page leaves for Apple; the state carries the page origin', async () => {
    installShell('web');
    bridge.uninstall();
    const assign = vi.spyOn(pageNavigation, 'assign').mockImplementation(() => undefined);
    await userEvent.click(renderButton('apple', appleIdentity()));
    await waitFor(() => expect(assign).toHaveBeenCalledTimes(1));
    const url = new URL(assign.mock.calls[0][0]);
    const state = url.searchParams.get('state')!;
    expect(atob(state.split('.')[1])).toBe(window.location.origin);
    const attempt = OAuthFlows.takeAppleAttempt();
    expect(attempt?.state).toBe(state);
    expect(await OAuthFlows.sha256Hex(attempt!.rawNonce)).toBe(url.searchParams.get('nonce'));
  });
});
