// @vitest-environment node
import { createHash } from 'node:crypto';
import http from 'node:http';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startCloud, SIGN_IN_CLIENTS, type Cloud } from '../server.mjs';
import { decodeUnsignedJwt } from './tokens.mjs';

let cloud: Cloud;
let identity: http.Server;
const idpCalls: { postBody: string }[] = [];

const verifier = 'v'.repeat(43);
const challenge = createHash('sha256').update(verifier).digest('base64url');
const WEB = 'http://127.0.0.1:5173';

beforeAll(async () => {
  // Stands for the identity emulator's accounts:signInWithIdp.
  identity = http.createServer((req, res) => {
    let body = '';
    req.on('data', (c) => (body += c));
    req.on('end', () => {
      idpCalls.push(JSON.parse(body));
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ localId: 'uid-google-staff' }));
    });
  });
  await new Promise<void>((r) => identity.listen(0, '127.0.0.1', r));
  const port = (identity.address() as { port: number }).port;
  cloud = await startCloud({ signIn: { identityUrl: `http://127.0.0.1:${port}`, returnOrigins: [WEB] } });
});
afterAll(async () => {
  await cloud.close();
  await new Promise<void>((r) => identity.close(() => r()));
});

function googleUrl(over: Record<string, string> = {}) {
  const q = new URLSearchParams({
    client_id: SIGN_IN_CLIENTS.googleClientId,
    redirect_uri: `${cloud.authOrigin}/auth/callback`,
    response_type: 'code',
    scope: 'openid email profile',
    state: 'st1',
    code_challenge: challenge,
    code_challenge_method: 'S256',
    prompt: 'select_account',
    ...over,
  });
  return `${cloud.providersUrl}/o/oauth2/v2/auth?${q}`;
}

const get = (url: string) => fetch(url, { redirect: 'manual' });
const post = (url: string, body: unknown) =>
  fetch(url, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });

describe('fake Google and the sign-in origin', () => {
  it('every listener has a port of its own', () => {
    expect(new Set([cloud.url, cloud.authOrigin, cloud.providersUrl]).size).toBe(3);
  });

  it.each([
    [{ client_id: 'other' }, 'unknown client_id'],
    [{ redirect_uri: 'http://evil.test/auth/callback' }, 'redirect_uri not registered'],
    [{ response_type: 'token' }, 'response_type must be code'],
    [{ code_challenge_method: 'plain' }, 'code_challenge_method must be S256'],
  ])('refuses %j', async (over, text) => {
    const answer = await get(googleUrl(over));
    expect(answer.status).toBe(400);
    expect(await answer.text()).toContain(text);
  });

  it('returns a code through the sign-in origin to the program, exchanged once with the right verifier', async () => {
    const toOrigin = await get(googleUrl());
    const back = new URL(toOrigin.headers.get('location')!);
    expect(back.origin + back.pathname).toBe(`${cloud.authOrigin}/auth/callback`);
    const toApp = await get(back.href);
    expect(toApp.headers.get('location')).toBe(`velmora://auth/callback${back.search}`);
    const code = back.searchParams.get('code')!;
    expect((await post(`${cloud.authOrigin}/api/auth/google/token`, { code, code_verifier: 'w'.repeat(43) })).status).toBe(400);

    const again = new URL((await get(googleUrl())).headers.get('location')!).searchParams.get('code')!;
    const ok = await post(`${cloud.authOrigin}/api/auth/google/token`, { code: again, code_verifier: verifier });
    expect(ok.status).toBe(200);
    const { token, idToken } = (await ok.json()) as { token: string; idToken: string };
    expect(decodeUnsignedJwt(token)).toMatchObject({ uid: 'uid-google-staff' });
    expect(decodeUnsignedJwt(idToken)).toMatchObject({ iss: 'https://accounts.google.com', aud: SIGN_IN_CLIENTS.googleClientId });
    expect(idpCalls.at(-1)!.postBody).toContain('providerId=google.com');
    const reuse = await post(`${cloud.authOrigin}/api/auth/google/token`, { code: again, code_verifier: verifier });
    expect(reuse.status).toBe(400);
  });

  it('binds a code to its redirect: a web code needs that redirect sent', async () => {
    const web = `${WEB}/auth/callback`;
    const loc = new URL((await get(googleUrl({ redirect_uri: web }))).headers.get('location')!);
    expect(loc.origin).toBe(WEB);
    const c1 = loc.searchParams.get('code')!;
    const missing = await post(`${cloud.authOrigin}/api/auth/google/token`, { code: c1, code_verifier: verifier });
    expect(((await missing.json()) as { error: string }).error).toBe('The sign-in code was issued for another address.');
    const c2 = new URL((await get(googleUrl({ redirect_uri: web }))).headers.get('location')!).searchParams.get('code')!;
    const sent = await post(`${cloud.authOrigin}/api/auth/google/token`, { code: c2, code_verifier: verifier, redirect_uri: web });
    expect(sent.status).toBe(200);
  });

  it('a refusal returns `error`, a held page never returns', async () => {
    cloud.providers.next('google', { error: 'access_denied' });
    const refused = new URL((await get(googleUrl())).headers.get('location')!);
    expect(Object.fromEntries(refused.searchParams)).toEqual({ error: 'access_denied', state: 'st1' });
    cloud.providers.next('google', { hold: true });
    const held = await get(googleUrl());
    expect(held.status).toBe(200);
    expect(held.headers.get('location')).toBeNull();
  });

  it('exchanges a Google ID token for a custom token; refuses another audience', async () => {
    const loc = new URL((await get(googleUrl())).headers.get('location')!);
    const exchanged = (await (
      await post(`${cloud.authOrigin}/api/auth/google/token`, { code: loc.searchParams.get('code'), code_verifier: verifier })
    ).json()) as { idToken: string };
    const ok = await post(`${cloud.authOrigin}/api/auth/google/firebase-token`, { id_token: exchanged.idToken });
    expect(ok.status).toBe(200);
    const bad = await post(`${cloud.authOrigin}/api/auth/google/firebase-token`, { id_token: 'a.b.c' });
    expect(bad.status).toBe(400);
  });
});

describe('fake Apple and its form post', () => {
  const nonce = 'a'.repeat(64);
  const appleUrl = (state: string, over: Record<string, string> = {}) =>
    `${cloud.providersUrl}/auth/authorize?${new URLSearchParams({
      client_id: SIGN_IN_CLIENTS.appleServicesId,
      redirect_uri: `${cloud.authOrigin}/api/auth/apple/callback`,
      response_type: 'code id_token',
      response_mode: 'form_post',
      scope: 'name email',
      state,
      nonce,
      ...over,
    })}`;

  async function formPost(url: string) {
    const html = await (await get(url)).text();
    const action = /action="([^"]+)"/.exec(html)![1].replace(/&amp;/g, '&');
    const fields = new URLSearchParams();
    for (const m of html.matchAll(/name="([^"]+)" value="([^"]*)"/g)) fields.set(m[1], m[2].replace(/&amp;/g, '&'));
    return fetch(action, { method: 'POST', body: fields, redirect: 'manual' });
  }

  it('refuses a nonce that is not 64 lower-case hex digits', async () => {
    const answer = await get(appleUrl('s', { nonce: 'A'.repeat(64) }));
    expect(answer.status).toBe(400);
  });

  it('without a return origin goes on to the program, with the nonce inside the ID token', async () => {
    const answer = await formPost(appleUrl('plain-state'));
    const to = new URL(answer.headers.get('location')!);
    expect(to.protocol + to.host + to.pathname).toBe('velmora:auth/apple');
    expect(to.searchParams.get('state')).toBe('plain-state');
    expect(decodeUnsignedJwt(to.searchParams.get('id_token'))).toMatchObject({ nonce, aud: SIGN_IN_CLIENTS.appleServicesId });
  });

  it('with an allowed return origin goes to its "/auth/callback" fragment; another origin is refused', async () => {
    const state = `tok.${Buffer.from(WEB).toString('base64url')}`;
    const to = new URL((await formPost(appleUrl(state))).headers.get('location')!);
    expect(to.origin + to.pathname).toBe(`${WEB}/auth/callback`);
    expect(new URLSearchParams(to.hash.slice(1)).get('provider')).toBe('apple');
    const evil = `tok.${Buffer.from('http://evil.test').toString('base64url')}`;
    expect((await formPost(appleUrl(evil))).status).toBe(400);
  });
});
