// Every call of the interface to the cloud API: token, URL, failure mapping and
// the two sign-in rules (forced sign-out, forbidden announcements).
import { AppConfig, apiBases } from '../config/settings';
import { identity } from '../identity/identityService';
import { identityErrorCode, signInErrorMessage } from '../identity/signInErrorText';
import { sessionSignal } from '../scope/answerScope';
import { ApiError, GENERIC_FAILURE_TEXT, NETWORK_FAILURE_TEXT, type JsonObject } from './apiError';
import { isAuthRoute, setSignInNotice } from './signInNotice';

export { ApiError } from './apiError';

export type QueryValue = string | number | boolean | null | undefined;
export type Query = Record<string, QueryValue>;

/** What the client needs of the identity service. */
export interface ApiIdentity {
  ready(): Promise<void>;
  hasUser(): boolean;
  freshIdToken(): Promise<string | null>;
  signOut(): Promise<void>;
}

export interface Api {
  get<T = unknown>(path: string, query?: Query): Promise<T>;
  delete<T = unknown>(path: string, query?: Query): Promise<T>;
  post<T = unknown>(path: string, body?: unknown, query?: Query): Promise<T>;
  put<T = unknown>(path: string, body?: unknown, query?: Query): Promise<T>;
}

type Method = 'GET' | 'POST' | 'PUT' | 'DELETE';
type ForbiddenListener = (path: string) => void;

const forbiddenListeners = new Set<ForbiddenListener>();

/** Adds a listener for "forbidden" answers; returns its removal. */
export function onForbidden(listener: ForbiddenListener): () => void {
  // A wrapper keeps one registration per call, even for the same function twice.
  const entry: ForbiddenListener = (path) => listener(path);
  forbiddenListeners.add(entry);
  return () => {
    forbiddenListeners.delete(entry);
  };
}

const DEACTIVATION_PHRASES = [
  'account deactivated',
  'account has been deactivated',
  'account is deactivated',
  'user is deactivated',
  'account inactive',
];

function textMember(body: unknown, key: string): string | undefined {
  if (typeof body !== 'object' || body === null) return undefined;
  const value = (body as JsonObject)[key];
  return typeof value === 'string' ? value : undefined;
}

function isJsonObject(value: unknown): value is JsonObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** A member that is a non-empty string; a list, object, number or empty text is none. */
function shownText(body: unknown, key: string): string | undefined {
  const text = textMember(body, key);
  return text === '' ? undefined : text;
}

function failureMessage(body: unknown): string {
  return shownText(body, 'message') ?? shownText(body, 'error') ?? GENERIC_FAILURE_TEXT;
}

function forcesSignOut(status: number, body: unknown): boolean {
  if (status === 401) return true;
  if (status !== 403) return false;
  const text = `${textMember(body, 'error') ?? ''} ${textMember(body, 'message') ?? ''}`.toLowerCase();
  return DEACTIVATION_PHRASES.some((phrase) => text.includes(phrase));
}

export function buildPath(path: string, query?: Query): string {
  const withSlash = path.startsWith('/') ? path : `/${path}`;
  if (query === undefined || query === null) return withSlash;
  const params = new URLSearchParams();
  for (const [key, value] of Object.entries(query)) {
    if (value === null || value === undefined) continue;
    params.append(key, String(value));
  }
  return `${withSlash}?${params.toString()}`;
}

function parseBody(text: string): unknown {
  if (text === '') return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

async function tokenFor(auth: ApiIdentity): Promise<string | null> {
  try {
    await auth.ready();
    return await auth.freshIdToken();
  } catch (error) {
    throw new ApiError(signInErrorMessage(error, undefined, GENERIC_FAILURE_TEXT), {
      code: identityErrorCode(error),
      cause: error,
    });
  }
}

async function forceSignOut(auth: ApiIdentity, message: string): Promise<void> {
  if (!auth.hasUser()) return;
  if (!isAuthRoute()) setSignInNotice(message);
  try {
    await auth.signOut();
  } catch {
    // The sign-in watcher still sees the error; a failed sign-out changes nothing here.
  }
}

function announceForbidden(path: string): void {
  for (const listener of [...forbiddenListeners]) {
    try {
      listener(path);
    } catch {
      // One failing listener must not keep the others from hearing about it.
    }
  }
}

export interface ApiClientOptions {
  base: string;
  identity: ApiIdentity;
  fetch?: typeof fetch;
}

export function createApiClient(options: ApiClientOptions): Api {
  const send = async <T>(method: Method, path: string, body: unknown, query?: Query): Promise<T> => {
    // A sign-out stops the request (its answer would be dropped anyway), also one still waiting for its token.
    const signal = sessionSignal();
    const token = await tokenFor(options.identity);
    const target = buildPath(path, query);
    const headers: Record<string, string> = { 'Content-Type': 'application/json' };
    if (token) headers.Authorization = `Bearer ${token}`;
    const init: RequestInit = { method, headers, signal };
    if ((method === 'POST' || method === 'PUT') && body !== undefined && body !== null) init.body = JSON.stringify(body);

    let status: number;
    let parsed: unknown;
    try {
      const response = await (options.fetch ?? fetch)(options.base + target, init);
      status = response.status;
      // A connection lost in the middle of the body is no answer either.
      parsed = parseBody(await response.text());
    } catch (error) {
      throw new ApiError(NETWORK_FAILURE_TEXT, { cause: error });
    }

    if (status < 200 || status > 299) {
      const message = failureMessage(parsed);
      if (forcesSignOut(status, parsed)) await forceSignOut(options.identity, message);
      else if (status === 403) announceForbidden(target);
      throw new ApiError(message, {
        status,
        code: textMember(parsed, 'code'),
        body: isJsonObject(parsed) ? parsed : undefined,
      });
    }
    return parsed as T;
  };

  return {
    get: (path, query) => send('GET', path, undefined, query),
    delete: (path, query) => send('DELETE', path, undefined, query),
    post: (path, body, query) => send('POST', path, body, query),
    put: (path, body, query) => send('PUT', path, body, query),
  };
}

/** The client's view of the page's identity service. */
export function identityForApi(service = identity): ApiIdentity {
  return {
    ready: () => service().ready(),
    hasUser: () => service().currentUser() !== null,
    freshIdToken: () => service().freshIdToken(),
    signOut: () => service().signOut(),
  };
}

const bases = apiBases(AppConfig.baseApi);
const pageIdentity = identityForApi();

export const apiV1: Api = createApiClient({ base: bases.v1, identity: pageIdentity });
export const apiV2: Api = createApiClient({ base: bases.v2, identity: pageIdentity });
