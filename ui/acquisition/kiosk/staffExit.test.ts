// The staff exit's choices and attempts: the means offered, the failure texts, and the
// re-authentication on Linux (the macOS way) with its hide and replace rules.
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { exitFailureText, NO_GOOGLE_TOKEN_TEXT } from './exitFailure';
import { exitMeans } from './exitMeans';
import { createStaffExit, type StaffExitDeps } from './staffExit';

describe('means offered', () => {
  const F = false;
  const T = true;
  // providers, platform → form, divider, Google, Apple
  it.each([
    [['password'], 'macos', [T, F, F, F]],
    [['password'], 'linux', [T, F, F, F]],
    [['google.com'], 'macos', [F, F, T, F]],
    [['google.com'], 'linux', [F, F, T, F]],
    [['password', 'google.com'], 'linux', [T, T, T, F]],
    [['password', 'google.com', 'apple.com'], 'linux', [T, T, T, T]],
    [['apple.com'], 'linux', [F, F, F, T]],
    [['apple.com'], 'windows', [F, F, F, F]],
    [['password', 'apple.com'], 'windows', [T, F, F, F]],
    [['password', 'apple.com'], 'android', [T, F, F, F]],
    [['google.com'], 'android', [F, F, T, F]],
    [['apple.com', 'google.com'], 'ios', [F, F, T, T]],
    [['google.com'], 'web', [F, F, T, F]],
    [[], 'linux', [F, F, F, F]],
    [[], 'macos', [F, F, F, F]],
    [[], 'windows', [F, F, F, F]],
    [[], 'android', [T, F, F, F]],
    [[], 'web', [T, F, F, F]],
    [['phone'], 'ios', [T, F, F, F]],
  ])('%j on %s', (providers, platform, [emailForm, divider, google, apple]) => {
    expect(exitMeans(providers, platform)).toEqual({ emailForm, divider, google, apple });
  });
});

describe('failure texts', () => {
  const firebase = (code: string) => Object.assign(new Error(`Firebase: Error (${code}).`), { code });
  it.each([
    ['a closed sheet', new Error('Authentication session cancelled'), 'google', null],
    ['a refused return', new Error('user_cancelled'), 'google', null],
    ['a cancelled popup', firebase('auth/popup-closed-by-user'), 'google', null],
    ['another Google account', firebase('auth/user-mismatch'), 'google', 'Wrong account. Please sign in as ann@clinic.test.'],
    ['the raw emulator text', new Error('Firebase: Error (auth/user-mismatch).'), 'google', 'Wrong account. Please sign in as ann@clinic.test.'],
    ['a linked elsewhere credential', firebase('auth/credential-already-in-use'), 'apple', 'Wrong account. Please sign in as ann@clinic.test.'],
    ['no token', new Error(NO_GOOGLE_TOKEN_TEXT), 'google', 'No token returned from Google.'],
    ['a mapped code', firebase('auth/network-request-failed'), 'google', "We couldn't reach the server. Check your connection and try again."],
    ['an unknown code', firebase('auth/internal-error'), 'google', "We couldn't verify your Google account. Please try again."],
    ['an exchange answer', new Error('The Google account could not be verified.'), 'google', 'The Google account could not be verified.'],
  ] as const)('%s', (_, error, provider, text) => {
    expect(exitFailureText(error, provider, 'ann@clinic.test')).toBe(text);
  });
});

// A Linux exit whose system sheet the test answers by hand.
function linuxExit(overrides: Partial<StaffExitDeps> = {}) {
  const sessions: { url: string; resolve(url: string): void; reject(e: unknown): void }[] = [];
  const window: string[] = [];
  const shown = { running: null as string | null, error: '', succeeded: 0 };
  const deps: StaffExitDeps = {
    platform: 'linux',
    origin: 'app://localhost',
    googleClientId: 'client',
    pause: async () => void window.push('pause'),
    resume: async () => void window.push('resume'),
    reauthenticateWithGoogle: vi.fn(async () => undefined),
    reauthenticateWithApple: vi.fn(async () => undefined),
    exchangeGoogleCode: vi.fn(async () => ({ idToken: 'google-id-token' })),
    authSession: (url) =>
      new Promise<string>((resolve, reject) => {
        // A new start ends the running session, as the shell's does.
        sessions.at(-1)?.reject(new Error('Authentication session cancelled'));
        sessions.push({ url, resolve, reject });
      }),
    nativeGoogleIdToken: vi.fn(),
    nativeAppleIdentityToken: vi.fn(),
    assign: vi.fn(),
    openExternal: vi.fn(),
    listenDeepLinks: vi.fn(),
    ...overrides,
  };
  const exit = createStaffExit(
    deps,
    { running: (p) => (shown.running = p), error: (t) => (shown.error = t), succeeded: () => (shown.succeeded += 1) },
    () => 'ann@clinic.test',
  );
  const stateOf = (url: string) => new URL(url).searchParams.get('state');
  const settle = () => new Promise((r) => setTimeout(r, 0));
  /** Waits until the `n`th system sheet has been asked for. */
  const sheets = (n: number) => vi.waitFor(() => expect(sessions).toHaveLength(n));
  return { deps, exit, sessions, window, shown, stateOf, settle, sheets };
}

describe('Google on Linux', () => {
  beforeEach(() => sessionStorage.clear());

  it('pauses, runs the sheet, exchanges the code, resumes, then re-authenticates and leaves', async () => {
    const t = linuxExit();
    const done = t.exit.press('google');
    await t.sheets(1);
    expect(t.window).toEqual(['pause']);
    expect(t.shown.running).toBe('google');
    const [session] = t.sessions;
    expect(session.url).toContain('/o/oauth2/v2/auth?');
    session.resolve(`velmora://auth/callback?code=the-code&state=${t.stateOf(session.url)}`);
    await done;
    expect(t.deps.exchangeGoogleCode).toHaveBeenCalledWith('the-code', expect.any(String));
    expect(t.deps.reauthenticateWithGoogle).toHaveBeenCalledWith('google-id-token');
    expect(t.window).toEqual(['pause', 'resume']);
    expect(t.shown.succeeded).toBe(1);
  });

  it('a refused return shows nothing, stops the spinner and resumes', async () => {
    const t = linuxExit();
    const done = t.exit.press('google');
    await t.sheets(1);
    t.sessions[0].resolve(`velmora://auth/callback?error=access_denied&state=${t.stateOf(t.sessions[0].url)}`);
    await done;
    expect(t.shown).toEqual({ running: null, error: '', succeeded: 0 });
    expect(t.window).toEqual(['pause', 'resume']);
  });

  it('another account shows the wrong-account text', async () => {
    const mismatch = Object.assign(new Error('Firebase: Error (auth/user-mismatch).'), { code: 'auth/user-mismatch' });
    const t = linuxExit({ reauthenticateWithGoogle: vi.fn(async () => Promise.reject(mismatch)) });
    const done = t.exit.press('google');
    await t.sheets(1);
    t.sessions[0].resolve(`velmora://auth/callback?code=c&state=${t.stateOf(t.sessions[0].url)}`);
    await done;
    expect(t.shown.error).toBe('Wrong account. Please sign in as ann@clinic.test.');
    expect(t.shown.running).toBeNull();
    expect(t.window).toEqual(['pause', 'resume']);
  });

  it('hiding while the sheet never answers resumes at once and drops its later answer', async () => {
    const t = linuxExit();
    const done = t.exit.press('google');
    await t.sheets(1);
    t.exit.hidden();
    expect(t.window).toEqual(['pause', 'resume']);
    expect(t.shown.running).toBeNull();
    // The user finishes in the browser long after: nothing happens.
    t.sessions[0].resolve(`velmora://auth/callback?code=late&state=${t.stateOf(t.sessions[0].url)}`);
    await done;
    expect(t.deps.reauthenticateWithGoogle).not.toHaveBeenCalled();
    expect(t.shown).toEqual({ running: null, error: '', succeeded: 0 });
    expect(t.window).toEqual(['pause', 'resume']);
  });

  it("a new press replaces the session: the old one's cancellation does not resume over the new browser", async () => {
    const t = linuxExit();
    const first = t.exit.press('google');
    await t.sheets(1);
    t.exit.hidden();
    const second = t.exit.press('google');
    await t.sheets(2);
    await first;
    await t.settle();
    // The first session was cancelled by the second start; the window stays paused for it.
    expect(t.window).toEqual(['pause', 'resume', 'pause']);
    expect(t.shown.running).toBe('google');
    expect(t.shown.error).toBe('');
    t.sessions[1].resolve(`velmora://auth/callback?code=c2&state=${t.stateOf(t.sessions[1].url)}`);
    await second;
    expect(t.window).toEqual(['pause', 'resume', 'pause', 'resume']);
    expect(t.shown.succeeded).toBe(1);
  });

  it('hiding while the window is still being paused opens no sheet and resumes after the pause', async () => {
    let paused: () => void = () => undefined;
    const t = linuxExit();
    t.deps.pause = () =>
      new Promise<void>((resolve) => {
        t.window.push('pause');
        paused = resolve;
      });
    const done = t.exit.press('google');
    await vi.waitFor(() => expect(t.window).toEqual(['pause']));
    t.exit.hidden();
    paused();
    await done;
    await t.settle();
    expect(t.sessions).toHaveLength(0);
    expect(t.window).toEqual(['pause', 'resume']);
    expect(t.shown).toEqual({ running: null, error: '', succeeded: 0 });
  });

  it('a press while an attempt runs starts nothing', async () => {
    const t = linuxExit();
    void t.exit.press('google');
    await t.sheets(1);
    await t.exit.press('apple');
    expect(t.sessions).toHaveLength(1);
    expect(t.window).toEqual(['pause']);
  });
});

describe('other platforms', () => {
  beforeEach(() => sessionStorage.clear());

  it('Apple on Linux passes the returned ID token and the raw nonce', async () => {
    const t = linuxExit();
    const done = t.exit.press('apple');
    await t.sheets(1);
    const url = t.sessions[0].url;
    expect(url).toContain('/auth/authorize?');
    t.sessions[0].resolve(`velmora://auth/apple?id_token=apple-token&state=${t.stateOf(url)}`);
    await done;
    expect(t.deps.reauthenticateWithApple).toHaveBeenCalledWith('apple-token', expect.stringMatching(/.+/));
    expect(t.shown.succeeded).toBe(1);
  });

  it('Android without a token', async () => {
    const t = linuxExit({ platform: 'android', nativeGoogleIdToken: vi.fn(async () => Promise.reject(new Error('No idToken returned from Google'))) });
    await t.exit.press('google');
    expect(t.shown.error).toBe('No token returned from Google.');
    expect(t.window).toEqual([]);
  });

  it('the web stores a "reauth" attempt and leaves for the provider', async () => {
    const t = linuxExit({ platform: 'web' });
    await t.exit.press('google');
    expect(t.deps.assign).toHaveBeenCalledWith(expect.stringContaining('redirect_uri=app%3A%2F%2Flocalhost%2Fauth%2Fcallback'));
    expect(Object.keys(sessionStorage).some((k) => k.startsWith('velmora.googleAttempt.reauth'))).toBe(true);
    expect(t.shown.running).toBe('google');
  });

  it('Windows: the first Google return finishes the stored attempt; hiding stops listening', async () => {
    let deliver: (urls: string[]) => void = () => undefined;
    const stop = vi.fn();
    const t = linuxExit({
      platform: 'windows',
      listenDeepLinks: vi.fn(async (handler: (urls: string[]) => void) => {
        deliver = handler;
        return stop;
      }),
      openExternal: vi.fn(async () => undefined),
    });
    await t.exit.press('google');
    const opened = vi.mocked(t.deps.openExternal).mock.calls[0][0];
    deliver(['velmora://billing']);
    expect(stop).not.toHaveBeenCalled();
    deliver([`velmora://auth/callback?code=w&state=${t.stateOf(opened)}`]);
    await t.settle();
    await t.settle();
    expect(stop).toHaveBeenCalledTimes(1);
    expect(t.deps.exchangeGoogleCode).toHaveBeenCalledWith('w', expect.any(String));
    expect(t.shown.succeeded).toBe(1);

    await t.exit.press('google');
    t.exit.hidden();
    expect(stop).toHaveBeenCalledTimes(2);
  });

  it('an unsupported platform', async () => {
    const t = linuxExit({ platform: 'freebsd' });
    await t.exit.press('google');
    expect(t.shown.error).toBe('Google sign-in is not supported on this platform.');
  });
});
