// The local cloud API stand-in: real HTTP and JSON on loopback, CORS for the
// program's own origins, bearer tokens of the identity emulator, in-memory data,
// per-route fault injection and a request log for tests.
import http from 'node:http';
import { readdir } from 'node:fs/promises';
import { fileURLToPath, pathToFileURL } from 'node:url';
import path from 'node:path';
import { CloudStore } from './store.mjs';
import { HttpError, REPLY, Router } from './http.mjs';
import { TokenRejected, verifyEmulatorIdTokenUnsigned } from './emulatorToken.mjs';
import { FaultTable } from './faults.mjs';
import { CodeBook } from './codes.mjs';
import { IdentityAccounts } from './identityAccounts.mjs';
import { ProviderControl, providerHandler } from './signin/providers.mjs';
import { signInOriginHandler } from './signin/signInOrigin.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

/** Client identifiers the fake providers know (ui/.env holds the same). */
export const SIGN_IN_CLIENTS = {
  googleClientId: 'velmora-local-web.apps.googleusercontent.com',
  appleServicesId: 'com.velmora.local.signin',
};

/** Starts a plain listener on loopback; resolves with its URL and a close function. */
async function listen(handler, host, port) {
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    Promise.resolve(handler(req, res)).catch((error) => {
      console.error('[cloud stand-in]', error);
      if (!res.headersSent) res.writeHead(500).end();
    });
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port ?? 0, host, resolve);
  });
  return {
    url: `http://${host}:${server.address().port}`,
    close: () =>
      new Promise((resolve) => {
        for (const socket of sockets) socket.destroy();
        server.close(() => resolve());
      }),
  };
}

/** The program's scheme origin and the Vite dev server. */
export const DEFAULT_ORIGINS = ['app://localhost', 'http://127.0.0.1:3000', 'http://localhost:3000'];

const ALLOWED_METHODS = 'GET, POST, PUT, PATCH, DELETE, OPTIONS';
const ALLOWED_HEADERS = 'Authorization, Content-Type';
const MAX_BODY = 16 * 1024 * 1024;

/** Loads every route module of routes/ (one module per resource, each a default `register(router)`). */
async function loadRoutes(router) {
  const folder = path.join(here, 'routes');
  const files = (await readdir(folder)).filter((f) => f.endsWith('.mjs') && !f.endsWith('.test.mjs')).sort();
  for (const file of files) {
    const module = await import(pathToFileURL(path.join(folder, file)).href);
    module.default(router);
  }
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size > MAX_BODY) {
        reject(new HttpError(413, { message: 'Request body too large' }));
        req.destroy();
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

// Members whose values are credentials never reach the request log (id_token, leaseToken, password…).
const SECRET_NAME = /token|password|secret|verifier/i;

/** A copy for the request log with credential members replaced. */
function redactSecrets(value) {
  if (Array.isArray(value)) return value.map(redactSecrets);
  if (typeof value !== 'object' || value === null) return value;
  return Object.fromEntries(
    Object.entries(value).map(([key, member]) => [key, SECRET_NAME.test(key) ? '<redacted>' : redactSecrets(member)]),
  );
}

/** JSON bodies are parsed; any other body (an image upload) stays raw bytes. */
function parseJson(buffer, contentType) {
  if (buffer.length === 0) return undefined;
  if (!/json/i.test(contentType ?? '')) return buffer;
  try {
    return JSON.parse(buffer.toString('utf8'));
  } catch {
    throw new HttpError(400, { message: 'Request body is not valid JSON' });
  }
}

/**
 * Starts the stand-in.
 * @param {{ port?: number, host?: string, projectId?: string, seed?: object, origins?: string[], admin?: boolean,
 *           now?: () => number, signIn?: { identityUrl?: string, authPort?: number, providersPort?: number,
 *           returnOrigins?: string[], clients?: { googleClientId?: string, appleServicesId?: string } }, leaseTtlMs?: number,
 *           codePolicy?: { cooldownSeconds?: number, lifeSeconds?: number, tries?: number },
 *           onCodeSent?: (sent: { purpose: string, email: string, code: string }) => void,
 *           snapshot?: object, onChange?: () => void }} options
 */
export async function startCloud(options = {}) {
  const projectId = options.projectId ?? 'demo-velmora';
  const origins = new Set(options.origins ?? DEFAULT_ORIGINS);
  const host = options.host ?? '127.0.0.1';
  const store = new CloudStore(options.snapshot ? {} : options.seed);
  if (options.snapshot) store.restore(options.snapshot);
  // Requests that may change the data; `make run` keeps its data file up to date after each.
  const changes = (method) => !['GET', 'HEAD', 'OPTIONS'].includes(method) && options.onChange?.();
  const faults = new FaultTable();
  const log = [];
  const router = new Router();
  const now = options.now ?? Date.now;
  // Tunables a route reads per request; tests may change them on the returned object.
  const settings = { leaseTtlMs: options.leaseTtlMs, admin: Boolean(options.admin) };
  const oneTimeCodes = new CodeBook(() => store, now, options.codePolicy, options.onCodeSent);
  const identityAccounts = new IdentityAccounts(options.signIn?.identityUrl, projectId);
  await loadRoutes(router);

  const sockets = new Set();
  const hanging = new Set();

  function corsHeaders(origin) {
    if (!origin || !origins.has(origin)) return {};
    return { 'Access-Control-Allow-Origin': origin, Vary: 'Origin' };
  }

  function send(res, status, body, origin) {
    const headers = { ...corsHeaders(origin) };
    let payload = '';
    if (body !== undefined && body !== null) {
      headers['Content-Type'] = 'application/json; charset=utf-8';
      payload = JSON.stringify(body);
    }
    res.writeHead(status, headers);
    res.end(payload);
  }

  async function handle(req, res) {
    const url = new URL(req.url ?? '/', 'http://stand-in');
    const origin = req.headers.origin;
    const entry = {
      method: req.method,
      path: url.pathname,
      query: redactSecrets(Object.fromEntries(url.searchParams)),
      origin,
      contentType: req.headers['content-type'],
      hasAuthorization: typeof req.headers.authorization === 'string',
      uid: undefined,
      body: undefined,
      status: undefined,
      at: now(),
    };

    if (options.admin && url.pathname.startsWith('/__admin/')) {
      return adminRoute(req, res, url);
    }
    log.push(entry);

    if (req.method === 'OPTIONS') {
      entry.status = 204;
      res.writeHead(204, {
        ...corsHeaders(origin),
        'Access-Control-Allow-Methods': ALLOWED_METHODS,
        'Access-Control-Allow-Headers': ALLOWED_HEADERS,
        'Access-Control-Max-Age': '600',
      });
      res.end();
      return;
    }

    const { route, params, pathKnown } = router.match(req.method, url.pathname);
    const fault = faults.take(req.method, url.pathname, route?.pattern);
    if (fault) {
      entry.fault = fault.kind;
      if (fault.delayMs) await new Promise((resolve) => setTimeout(resolve, fault.delayMs));
      if (fault.drop) {
        req.socket.destroy();
        return;
      }
      if (fault.hang) {
        hanging.add(res);
        res.once('close', () => hanging.delete(res));
        return;
      }
      if (fault.status) {
        entry.status = fault.status;
        if (typeof fault.body === 'string') {
          res.writeHead(fault.status, { ...corsHeaders(origin), 'Content-Type': fault.contentType ?? 'text/html' });
          res.end(fault.body);
        } else send(res, fault.status, fault.body, origin);
        return;
      }
    }

    try {
      const raw = await readBody(req);
      const body = parseJson(raw, req.headers['content-type']);
      entry.body = Buffer.isBuffer(body) ? `<${body.length} bytes>` : redactSecrets(body);
      if (!route) throw new HttpError(pathKnown ? 405 : 404, { message: pathKnown ? 'Method not allowed' : 'Not found' });
      let auth;
      if (route.auth) {
        try {
          auth = verifyEmulatorIdTokenUnsigned(req.headers.authorization, { projectId, now });
        } catch (error) {
          if (error instanceof TokenRejected) throw new HttpError(401, { message: error.message });
          throw error;
        }
        entry.uid = auth.uid;
      }
      const result = await route.handler({ req, method: req.method, path: url.pathname, query: url.searchParams, params, body, raw, auth, store, now, settings, codes: oneTimeCodes, identityAccounts });
      const status = result && result[REPLY] ? result.status : 200;
      const payload = result && result[REPLY] ? result.body : result;
      entry.status = status;
      if (result && result[REPLY] && result.html) {
        res.writeHead(status, { ...corsHeaders(origin), 'Content-Type': 'text/html; charset=utf-8' });
        res.end(payload);
        return;
      }
      send(res, status, payload, origin);
    } catch (error) {
      const status = error instanceof HttpError ? error.status : 500;
      const body = error instanceof HttpError ? error.body : { message: 'Internal error in the stand-in' };
      if (!(error instanceof HttpError)) console.error('[cloud stand-in]', error);
      entry.status = status;
      if (!res.headersSent) send(res, status, body, origin);
    } finally {
      changes(req.method);
    }
  }

  async function adminRoute(req, res, url) {
    try {
      return await adminAnswer(req, res, url);
    } finally {
      changes(req.method);
    }
  }

  async function adminAnswer(req, res, url) {
    const raw = await readBody(req);
    const body = raw.length ? JSON.parse(raw.toString('utf8')) : undefined;
    const key = `${req.method} ${url.pathname}`;
    const answer = (status, value) => send(res, status, value, undefined);
    switch (key) {
      case 'POST /__admin/faults':
        faults.add(body);
        return answer(200, { ok: true });
      case 'DELETE /__admin/faults':
        faults.clear();
        return answer(200, { ok: true });
      case 'GET /__admin/log':
        return answer(200, log);
      case 'DELETE /__admin/log':
        log.length = 0;
        return answer(200, { ok: true });
      case 'POST /__admin/seed':
        store.seed(body ?? {});
        return answer(200, { ok: true });
      case 'GET /__admin/codes': {
        const code = oneTimeCodes.last(url.searchParams.get('purpose'), url.searchParams.get('email') ?? '');
        return code === undefined ? answer(404, { message: 'No code' }) : answer(200, { code });
      }
      case 'POST /__admin/codes/age':
        return oneTimeCodes.age(body?.purpose, body?.email ?? '', Number(body?.seconds))
          ? answer(200, { ok: true })
          : answer(404, { message: 'No code' });
      case 'POST /__admin/reset':
        store.reset(body ?? {});
        faults.clear();
        log.length = 0;
        return answer(200, { ok: true });
      default:
        return answer(404, { message: 'Unknown admin route' });
    }
  }

  const server = http.createServer((req, res) => {
    handle(req, res).catch((error) => {
      console.error('[cloud stand-in]', error);
      if (!res.headersSent) send(res, 500, { message: 'Internal error in the stand-in' }, req.headers.origin);
    });
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port ?? 0, host, resolve);
  });
  const port = server.address().port;

  // The sign-in origin and the fake providers, each on a port of its own: an exchange sent
  // to the API instead of the sign-in origin fails instead of passing unnoticed.
  const signIn = options.signIn ?? {};
  const clients = { ...SIGN_IN_CLIENTS, ...signIn.clients };
  const codes = new Map();
  const providers = new ProviderControl();
  let authOrigin = '';
  const returnOrigins = new Set([...origins, ...(signIn.returnOrigins ?? [])].filter((o) => /^https?:/.test(o)));
  const signInCorsOrigins = new Set([...origins, ...(signIn.returnOrigins ?? [])]);
  const signInListener = await listen(
    signInOriginHandler({
      authOrigin: () => authOrigin,
      identityUrl: signIn.identityUrl,
      googleClientId: clients.googleClientId,
      codes,
      returnOrigins,
      corsOrigins: signInCorsOrigins,
    }),
    host,
    signIn.authPort,
  );
  authOrigin = signInListener.url;
  const providerListener = await listen(
    providerHandler({
      ...clients,
      control: providers,
      codes,
      appleRedirect: `${authOrigin}/api/auth/apple/callback`,
      googleRedirects: (uri) =>
        uri === `${authOrigin}/auth/callback` || [...returnOrigins].some((o) => uri === `${o}/auth/callback`),
    }),
    host,
    signIn.providersPort,
  );

  return {
    authOrigin,
    providersUrl: providerListener.url,
    providers,
    /** Lets a later web origin (a page server started afterwards) use the return pages and call both listeners. */
    allowReturnOrigin(origin) {
      returnOrigins.add(origin);
      signInCorsOrigins.add(origin);
      origins.add(origin);
    },
    url: `http://${host}:${port}`,
    port,
    projectId,
    store,
    faults,
    log,
    codes: oneTimeCodes,
    router,
    settings,
    async close() {
      for (const res of hanging) res.destroy();
      for (const socket of sockets) socket.destroy();
      await new Promise((resolve) => server.close(() => resolve()));
      await signInListener.close();
      await providerListener.close();
    },
  };
}
