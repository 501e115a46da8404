// The sign-in web origin on a listener of its own: the return pages that hand a provider's
// answer on to the program ("velmora:") or to a web page, and the two token exchanges that
// sign the emulator account in with its Google identity linked.
import { customToken, decodeUnsignedJwt, s256 } from './tokens.mjs';

const MAX_BODY = 64 * 1024;

async function readBody(req) {
  const chunks = [];
  let size = 0;
  for await (const chunk of req) {
    size += chunk.length;
    if (size > MAX_BODY) throw new Error('body too large');
    chunks.push(chunk);
  }
  return Buffer.concat(chunks).toString('utf8');
}

/** The return origin carried in an Apple state ("token.base64url(origin)"), or null. */
export function returnOriginOf(state) {
  const dot = typeof state === 'string' ? state.indexOf('.') : -1;
  if (dot < 0) return null;
  try {
    const origin = Buffer.from(state.slice(dot + 1), 'base64url').toString('utf8');
    return new URL(origin).origin === origin ? origin : null;
  } catch {
    return null;
  }
}

/**
 * Signs in (creating when new) the emulator account of a Google identity, then answers a
 * custom token for that account.
 */
async function emulatorSignIn(identityUrl, googleIdToken) {
  const answer = await fetch(`${identityUrl}/identitytoolkit.googleapis.com/v1/accounts:signInWithIdp?key=stand-in`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({
      postBody: `id_token=${encodeURIComponent(googleIdToken)}&providerId=google.com`,
      requestUri: 'http://localhost',
      returnSecureToken: true,
      returnIdpCredential: true,
    }),
  });
  const body = await answer.json().catch(() => ({}));
  if (!answer.ok || typeof body.localId !== 'string') throw new Error(body?.error?.message ?? `identity answered ${answer.status}`);
  return customToken(body.localId);
}

/**
 * @param {{ authOrigin: () => string, identityUrl?: string, googleClientId: string, codes: Map<string, object>,
 *           returnOrigins: Set<string>, corsOrigins: Set<string> }} config
 */
export function signInOriginHandler(config) {
  const cors = (req) => {
    const origin = req.headers.origin;
    return origin && config.corsOrigins.has(origin) ? { 'Access-Control-Allow-Origin': origin, Vary: 'Origin' } : {};
  };
  const json = (req, res, status, body) => {
    res.writeHead(status, { ...cors(req), 'Content-Type': 'application/json; charset=utf-8', 'Cache-Control': 'no-store' });
    res.end(JSON.stringify(body));
  };
  const redirect = (res, status, location) => {
    res.writeHead(status, { Location: location, 'Cache-Control': 'no-store' });
    res.end();
  };

  async function exchangeCode(req, res, body) {
    const { code, code_verifier: verifier, redirect_uri: redirectUri } = body ?? {};
    if (typeof code !== 'string' || typeof verifier !== 'string') return json(req, res, 400, { error: 'code and code_verifier are required' });
    const issued = config.codes.get(code);
    config.codes.delete(code); // a code is good once
    if (!issued) return json(req, res, 400, { error: 'The sign-in code is not valid.' });
    // Bound to the redirect it was issued for; none sent means this origin's own return page.
    const expected = typeof redirectUri === 'string' ? redirectUri : `${config.authOrigin()}/auth/callback`;
    if (issued.redirectUri !== expected) return json(req, res, 400, { error: 'The sign-in code was issued for another address.' });
    if (s256(verifier) !== issued.challenge) return json(req, res, 400, { error: 'The code verifier does not match.' });
    const token = await emulatorSignIn(config.identityUrl, issued.idToken);
    return json(req, res, 200, { token, idToken: issued.idToken });
  }

  async function exchangeIdToken(req, res, body) {
    const idToken = body?.id_token ?? body?.idToken;
    const claims = decodeUnsignedJwt(idToken);
    if (!claims || claims.iss !== 'https://accounts.google.com' || claims.aud !== config.googleClientId)
      return json(req, res, 400, { error: 'The Google account could not be verified.' });
    if (typeof claims.exp !== 'number' || claims.exp * 1000 <= Date.now()) return json(req, res, 400, { error: 'The Google sign-in has expired.' });
    return json(req, res, 200, { token: await emulatorSignIn(config.identityUrl, idToken) });
  }

  return async (req, res) => {
    const url = new URL(req.url ?? '/', 'http://sign-in');
    try {
      if (req.method === 'OPTIONS') {
        res.writeHead(204, { ...cors(req), 'Access-Control-Allow-Methods': 'POST, OPTIONS', 'Access-Control-Allow-Headers': 'Content-Type', 'Access-Control-Max-Age': '600' });
        return res.end();
      }
      if (req.method === 'GET' && url.pathname.replace(/\/$/, '') === '/auth/callback') {
        // Google's return for the desktop: on to the program with the same query.
        return redirect(res, 302, `velmora://auth/callback${url.search}`);
      }
      if (req.method === 'POST' && url.pathname === '/api/auth/apple/callback') {
        const form = new URLSearchParams(await readBody(req));
        const state = form.get('state') ?? '';
        const out = new URLSearchParams();
        if (form.get('error')) out.set('error', form.get('error'));
        else out.set('id_token', form.get('id_token') ?? '');
        out.set('state', state);
        const origin = returnOriginOf(state);
        if (origin) {
          if (!config.returnOrigins.has(origin)) return json(req, res, 400, { error: 'Return origin not allowed' });
          out.set('provider', 'apple');
          return redirect(res, 303, `${origin}/auth/callback#${out}`);
        }
        return redirect(res, 303, `velmora://auth/apple?${out}`);
      }
      if (req.method === 'POST' && (url.pathname === '/api/auth/google/token' || url.pathname === '/api/auth/google/firebase-token')) {
        let body;
        try {
          body = JSON.parse(await readBody(req));
        } catch {
          return json(req, res, 400, { error: 'Request body is not valid JSON' });
        }
        return url.pathname.endsWith('/token') ? await exchangeCode(req, res, body) : await exchangeIdToken(req, res, body);
      }
      return json(req, res, 404, { error: 'Not found' });
    } catch (error) {
      console.error('[sign-in stand-in]', error);
      if (!res.headersSent) json(req, res, 502, { error: 'Could not verify the Google account. Please try again.' });
    }
  };
}
