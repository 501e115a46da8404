// Fake Google and Apple authorization pages on a listener of their own. Each request is
// checked as the real provider would (client id, redirect, response type, PKCE method,
// nonce form) and answered with the outcome the test chose: an account, a refusal
// (`error`), or a held page that never returns.
import { appleIdToken, googleIdToken, randomCode } from './tokens.mjs';

const escapeHtml = (text) =>
  String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);

export const DEFAULT_ACCOUNTS = {
  google: { sub: '110000000000000000001', email: 'staff@clinic.test', name: 'Clinic Staff' },
  apple: { sub: '000001.apple.staff', email: 'staff@clinic.test', name: 'Clinic Staff' },
};

function page(res, status, title, body = '') {
  res.writeHead(status, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
  res.end(`<!doctype html><html><head><title>${escapeHtml(title)}</title></head><body><h1>${escapeHtml(title)}</h1>${body}</body></html>`);
}

function redirect(res, location) {
  res.writeHead(302, { Location: location, 'Cache-Control': 'no-store' });
  res.end();
}

/** What the next authorization request of a provider gets; one-shot unless `times` says otherwise. */
export class ProviderControl {
  constructor() {
    this.queue = { google: [], apple: [] };
    /** Every authorization request, with its query, in arrival order. */
    this.requests = [];
  }

  next(provider, outcome) {
    if (!this.queue[provider]) throw new Error(`unknown provider ${provider}`);
    this.queue[provider].push(outcome);
  }

  take(provider) {
    return this.queue[provider].shift() ?? { account: DEFAULT_ACCOUNTS[provider] };
  }

  clear() {
    this.queue = { google: [], apple: [] };
    this.requests.length = 0;
  }
}

/**
 * @param {{ googleClientId: string, appleServicesId: string, googleRedirects: (uri: string) => boolean,
 *           appleRedirect: string, codes: Map<string, object>, control: ProviderControl }} config
 */
export function providerHandler(config) {
  const { control, codes } = config;

  function google(url, res) {
    const q = url.searchParams;
    control.requests.push({ provider: 'google', query: Object.fromEntries(q) });
    const problems = [];
    if (q.get('client_id') !== config.googleClientId) problems.push('unknown client_id');
    const redirectUri = q.get('redirect_uri') ?? '';
    if (!config.googleRedirects(redirectUri)) problems.push('redirect_uri not registered');
    if (q.get('response_type') !== 'code') problems.push('response_type must be code');
    if (q.get('code_challenge_method') !== 'S256') problems.push('code_challenge_method must be S256');
    if (!/^[A-Za-z0-9_-]{43}$/.test(q.get('code_challenge') ?? '')) problems.push('code_challenge is not an S256 challenge');
    if (!q.get('state')) problems.push('state missing');
    if (problems.length) return page(res, 400, 'Error 400: invalid_request', `<p>${escapeHtml(problems.join('; '))}</p>`);
    const outcome = control.take('google');
    const back = new URL(redirectUri);
    if (outcome.hold) return page(res, 200, 'Choose an account', '<p>Waiting for you to choose an account.</p>');
    if (outcome.error) {
      back.searchParams.set('error', outcome.error);
    } else {
      const code = randomCode();
      codes.set(code, {
        redirectUri,
        challenge: q.get('code_challenge'),
        account: outcome.account,
        idToken: googleIdToken(config.googleClientId, outcome.account),
      });
      back.searchParams.set('code', code);
    }
    back.searchParams.set('state', q.get('state'));
    return redirect(res, back.href);
  }

  function apple(url, res) {
    const q = url.searchParams;
    control.requests.push({ provider: 'apple', query: Object.fromEntries(q) });
    const problems = [];
    if (q.get('client_id') !== config.appleServicesId) problems.push('invalid_client');
    if (q.get('redirect_uri') !== config.appleRedirect) problems.push('redirect_uri not registered');
    if (q.get('response_type') !== 'code id_token') problems.push('response_type must be "code id_token"');
    if (q.get('response_mode') !== 'form_post') problems.push('response_mode must be form_post');
    if (!/^[0-9a-f]{64}$/.test(q.get('nonce') ?? '')) problems.push('nonce is not a SHA-256 hex digest');
    if (!q.get('state')) problems.push('state missing');
    if (problems.length) return page(res, 400, 'invalid_request', `<p>${escapeHtml(problems.join('; '))}</p>`);
    const outcome = control.take('apple');
    if (outcome.hold) return page(res, 200, 'Sign in with Apple', '<p>Waiting for you to sign in.</p>');
    const fields = { state: q.get('state') };
    if (outcome.error) fields.error = outcome.error;
    else {
      fields.code = randomCode();
      fields.id_token = appleIdToken(config.appleServicesId, outcome.account, q.get('nonce'));
    }
    const inputs = Object.entries(fields)
      .map(([name, value]) => `<input type="hidden" name="${escapeHtml(name)}" value="${escapeHtml(value)}">`)
      .join('');
    // Apple answers with a page that posts the result to the redirect at once.
    return page(
      res,
      200,
      'Signing in',
      `<form id="apple-return" method="POST" action="${escapeHtml(config.appleRedirect)}">${inputs}</form>` +
        '<script>document.getElementById("apple-return").submit();</script>',
    );
  }

  return async (req, res) => {
    const url = new URL(req.url ?? '/', 'http://providers');
    if (req.method === 'GET' && url.pathname === '/o/oauth2/v2/auth') return google(url, res);
    if (req.method === 'GET' && url.pathname === '/auth/authorize') return apple(url, res);
    if (req.method === 'POST' && url.pathname === '/__control/next') {
      const chunks = [];
      for await (const chunk of req) chunks.push(chunk);
      try {
        const { provider, ...outcome } = JSON.parse(Buffer.concat(chunks).toString('utf8'));
        control.next(provider, outcome);
      } catch (error) {
        res.writeHead(400, { 'Content-Type': 'application/json' });
        return res.end(JSON.stringify({ message: String(error.message ?? error) }));
      }
      res.writeHead(200, { 'Content-Type': 'application/json' });
      return res.end('{"ok":true}');
    }
    if (req.method === 'GET' && url.pathname === '/__control/requests') {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      return res.end(JSON.stringify(control.requests));
    }
    return page(res, 404, 'Not found');
  };
}
