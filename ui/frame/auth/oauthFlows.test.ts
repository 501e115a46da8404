import { afterEach, describe, expect, it } from 'vitest';
import { authOrigin, oauthSettings } from '../config/settings';
import { OAuthFlows } from './oauthFlows';
import { pkceChallenge, stateWithOrigin } from './oauthTokens';

const BASE64URL_43 = /^[A-Za-z0-9_-]{43}$/;
const T0 = Date.UTC(2026, 2, 1, 8);

afterEach(() => sessionStorage.clear());

describe('tokens and digests', () => {
  it('two Google requests never share a state or a verifier; each is 43 base64url characters', async () => {
    const requests = await Promise.all(Array.from({ length: 50 }, () => OAuthFlows.createGoogleRequest()));
    const values = requests.flatMap((r) => [r.state, r.verifier]);
    for (const value of values) expect(value).toMatch(BASE64URL_43);
    expect(new Set(values).size).toBe(values.length);
  });

  it('the S256 challenge of the RFC 7636 example verifier', async () => {
    expect(await pkceChallenge('dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk')).toBe('E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM');
  });

  it('sha256Hex', async () => {
    expect(await OAuthFlows.sha256Hex('abc')).toBe('ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad');
  });

  it('a state with a return origin carries it after "." in base64url', () => {
    const [token, origin] = stateWithOrigin('http://127.0.0.1:3000').split('.');
    expect(token).toMatch(BASE64URL_43);
    expect(origin).toBe('aHR0cDovLzEyNy4wLjAuMTozMDAw');
  });
});

describe('authorization requests', () => {
  it('Google: the endpoint and the query members in order', async () => {
    const request = await OAuthFlows.createGoogleRequest();
    const url = new URL(request.url);
    expect(`${url.origin}${url.pathname}`).toBe(`${oauthSettings.googleAuthOrigin}/o/oauth2/v2/auth`);
    expect([...url.searchParams]).toEqual([
      ['client_id', oauthSettings.googleWebClientId],
      ['redirect_uri', `${authOrigin}/auth/callback`],
      ['response_type', 'code'],
      ['scope', 'openid email profile'],
      ['state', request.state],
      ['code_challenge', await pkceChallenge(request.verifier)],
      ['code_challenge_method', 'S256'],
      ['prompt', 'select_account'],
    ]);
    const web = await OAuthFlows.createGoogleRequest(OAuthFlows.webCallbackUri('http://127.0.0.1:3000'));
    expect(new URL(web.url).searchParams.get('redirect_uri')).toBe('http://127.0.0.1:3000/auth/callback');
  });

  it('Apple: the endpoint, the members in order, a 64-digit nonce that is the digest of the raw nonce', async () => {
    const request = await OAuthFlows.createAppleRequest();
    const url = new URL(request.url);
    expect(`${url.origin}${url.pathname}`).toBe(`${oauthSettings.appleAuthOrigin}/auth/authorize`);
    const nonce = url.searchParams.get('nonce')!;
    expect(nonce).toMatch(/^[0-9a-f]{64}$/);
    expect(nonce).toBe(await OAuthFlows.sha256Hex(request.rawNonce));
    expect(request.rawNonce).toMatch(BASE64URL_43);
    expect([...url.searchParams]).toEqual([
      ['client_id', oauthSettings.appleServicesId],
      ['redirect_uri', `${authOrigin}/api/auth/apple/callback`],
      ['response_type', 'code id_token'],
      ['response_mode', 'form_post'],
      ['scope', 'name email'],
      ['state', request.state],
      ['nonce', nonce],
    ]);
    expect(request.state).toMatch(BASE64URL_43);
    const web = await OAuthFlows.createAppleRequest('http://127.0.0.1:3000');
    expect(web.state.split('.')[1]).toBe(btoa('http://127.0.0.1:3000').replace(/=+$/, ''));
  });
});

describe('attempt records', () => {
  it('take removes the record; valid below 600 s, expired at 600 s', () => {
    OAuthFlows.saveGoogleAttempt('sign-in', { state: 's1', verifier: 'v1' }, T0);
    expect(JSON.parse(sessionStorage.getItem('velmora.googleAttempt.sign-in')!)).toEqual({ state: 's1', verifier: 'v1', startedAt: T0 });
    expect(OAuthFlows.takeGoogleAttempt('sign-in', T0 + 599_999)).toEqual({ state: 's1', verifier: 'v1', startedAt: T0 });
    expect(OAuthFlows.takeGoogleAttempt('sign-in', T0 + 599_999)).toBeNull();

    OAuthFlows.saveGoogleAttempt('sign-in', { state: 's2', verifier: 'v2' }, T0);
    expect(OAuthFlows.takeGoogleAttempt('sign-in', T0 + 600_000)).toBeNull();
    expect(sessionStorage.getItem('velmora.googleAttempt.sign-in')).toBeNull();
  });

  it('a return taken 601 s after the start fails as expired and leaves no record', () => {
    OAuthFlows.saveGoogleAttempt('sign-in', { state: 's1', verifier: 'v1' }, T0);
    const attempt = OAuthFlows.takeGoogleAttempt('sign-in', T0 + 601_000);
    expect(() => OAuthFlows.parseGoogleAppCallback('velmora://auth/callback?code=c&state=s1', attempt?.state)).toThrow(
      'This sign-in link has expired. Please try again.',
    );
    expect(sessionStorage.length).toBe(0);
  });

  it('kinds and providers are kept apart; Apple defaults to sign-in', () => {
    OAuthFlows.saveAppleAttempt({ state: 'a1', rawNonce: 'n1' }, undefined, T0);
    OAuthFlows.saveAppleAttempt({ state: 'a2', rawNonce: 'n2' }, 'reauth', T0);
    OAuthFlows.saveGoogleAttempt('reauth', { state: 'g2', verifier: 'v2' }, T0);
    expect(OAuthFlows.peekAttemptStates('apple')).toEqual({ signIn: 'a1', reauth: 'a2' });
    expect(OAuthFlows.peekAttemptStates('google')).toEqual({ reauth: 'g2' });
    expect(OAuthFlows.takeAppleAttempt(undefined, T0 + 1)).toMatchObject({ state: 'a1', rawNonce: 'n1' });
    expect(OAuthFlows.peekAttemptStates('apple')).toEqual({ reauth: 'a2' });
  });

  it.each(['{', '"text"', '{"state":"s"}', '{"state":"s","verifier":"v","startedAt":"0"}', '{"state":1,"verifier":"v","startedAt":0}'])(
    'a damaged record %s counts as none and is removed',
    (stored) => {
      sessionStorage.setItem('velmora.googleAttempt.sign-in', stored);
      expect(OAuthFlows.takeGoogleAttempt('sign-in', 1)).toBeNull();
      expect(sessionStorage.getItem('velmora.googleAttempt.sign-in')).toBeNull();
    },
  );

  it.each<[string, string]>([
    ['velmora://auth/callback?code=c&state=R', 'reauth'],
    ['http://127.0.0.1:3000/auth/callback#id_token=t&state=R&provider=apple', 'reauth'],
    ['velmora://auth/callback?code=c&state=S', 'sign-in'],
    ['velmora://auth/callback?code=c', 'sign-in'],
    ['not a url', 'sign-in'],
  ])('attemptKindOf %s → %s', (url, kind) => {
    expect(OAuthFlows.attemptKindOf(url, { signIn: 'S', reauth: 'R' })).toBe(kind);
  });
});

describe('return addresses', () => {
  const ORIGIN = 'http://127.0.0.1:3000';
  const cases: [string, () => unknown, unknown][] = [
    ['Google app return', () => OAuthFlows.parseGoogleAppCallback('velmora://auth/callback?code=C1&state=S', 'S'), { code: 'C1' }],
    ['Google app return, other host', () => OAuthFlows.parseGoogleAppCallback('velmora://auth/apple?code=C1&state=S', 'S'), 'Unexpected sign-in callback.'],
    ['Google app return, other scheme', () => OAuthFlows.parseGoogleAppCallback('https://auth/callback?code=C1&state=S', 'S'), 'Unexpected sign-in callback.'],
    ['Google app return, not a URL', () => OAuthFlows.parseGoogleAppCallback('velmora callback', 'S'), 'Unexpected sign-in callback.'],
    ['Google app return, error', () => OAuthFlows.parseGoogleAppCallback('velmora://auth/callback?error=access_denied&state=X', 'S'), 'user_cancelled'],
    ['Google app return, other state', () => OAuthFlows.parseGoogleAppCallback('velmora://auth/callback?code=C1&state=T', 'S'), 'This sign-in link has expired. Please try again.'],
    ['Google app return, no state expected', () => OAuthFlows.parseGoogleAppCallback('velmora://auth/callback?code=C1&state=S', null), 'This sign-in link has expired. Please try again.'],
    ['Google app return, no code', () => OAuthFlows.parseGoogleAppCallback('velmora://auth/callback?state=S', 'S'), 'Google did not return an authorization code.'],
    ['Apple app return', () => OAuthFlows.parseAppleAppCallback('velmora://auth/apple?id_token=T1&state=S', 'S'), { idToken: 'T1' }],
    ['Apple app return, Google address', () => OAuthFlows.parseAppleAppCallback('velmora://auth/callback?id_token=T1&state=S', 'S'), 'Unexpected sign-in callback.'],
    ['Apple app return, no token', () => OAuthFlows.parseAppleAppCallback('velmora://auth/apple?state=S', 'S'), 'Apple did not return an identity token.'],
    ['Google web return', () => OAuthFlows.parseGoogleWebCallback(`${ORIGIN}/auth/callback?code=C1&state=S`, ORIGIN, 'S'), { code: 'C1' }],
    ['Google web return, trailing "/"', () => OAuthFlows.parseGoogleWebCallback(`${ORIGIN}/auth/callback/?code=C1&state=S`, ORIGIN, 'S'), { code: 'C1' }],
    ['Google web return, two trailing "/"', () => OAuthFlows.parseGoogleWebCallback(`${ORIGIN}/auth/callback//?code=C1&state=S`, ORIGIN, 'S'), 'Unexpected sign-in callback.'],
    ['Google web return, other origin', () => OAuthFlows.parseGoogleWebCallback('http://evil.test/auth/callback?code=C1&state=S', ORIGIN, 'S'), 'Unexpected sign-in callback.'],
    ['Google web return, other path', () => OAuthFlows.parseGoogleWebCallback(`${ORIGIN}/auth/login?code=C1&state=S`, ORIGIN, 'S'), 'Unexpected sign-in callback.'],
    ['Google web return, code in the fragment only', () => OAuthFlows.parseGoogleWebCallback(`${ORIGIN}/auth/callback#code=C1&state=S`, ORIGIN, 'S'), 'This sign-in link has expired. Please try again.'],
    ['Apple web return', () => OAuthFlows.parseAppleWebCallback(`${ORIGIN}/auth/callback#id_token=T1&state=S&provider=apple`, ORIGIN, 'S'), { idToken: 'T1' }],
    ['Apple web return, error', () => OAuthFlows.parseAppleWebCallback(`${ORIGIN}/auth/callback#error=user_cancelled_authorize`, ORIGIN, 'S'), 'user_cancelled'],
    ['Apple web return, token in the query only', () => OAuthFlows.parseAppleWebCallback(`${ORIGIN}/auth/callback?id_token=T1&state=S`, ORIGIN, 'S'), 'This sign-in link has expired. Please try again.'],
  ];
  it.each(cases)('%s', (_name, run, expected) => {
    if (typeof expected === 'string') expect(run).toThrow(expected);
    else expect(run()).toEqual(expected);
  });

  it.each<[string, boolean]>([
    ['velmora://auth/callback?code=c', true],
    ['velmora://auth/callback', true],
    ['VELMORA://auth/callback?code=c', true],
    ['velmora://auth/apple?id_token=t', false],
    ['velmora://join/abc', false],
    ['https://auth/callback', false],
    ['nonsense', false],
  ])('isGoogleAppCallback %s → %s', (url, expected) => {
    expect(OAuthFlows.isGoogleAppCallback(url)).toBe(expected);
  });
});
