// The short-lived record of a started sign-in, in the window's session storage;
// taking it removes it, so a return address works once.
export type AttemptKind = 'sign-in' | 'reauth';
export type OAuthProviderName = 'google' | 'apple';

export const ATTEMPT_LIFE_MS = 600_000;

export interface GoogleAttempt {
  state: string;
  verifier: string;
  startedAt: number;
}

export interface AppleAttempt {
  state: string;
  rawNonce: string;
  startedAt: number;
}

const keyOf = (provider: OAuthProviderName, kind: AttemptKind) =>
  `velmora.${provider === 'google' ? 'googleAttempt' : 'appleAttempt'}.${kind}`;

function storage(): Storage | null {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

function store(key: string, value: Record<string, unknown>): void {
  try {
    storage()?.setItem(key, JSON.stringify(value));
  } catch {
    // Without storage the return finds no attempt and says the link has expired.
  }
}

function readRecord(key: string): Record<string, unknown> | null {
  try {
    const value = JSON.parse(storage()?.getItem(key) ?? 'null') as unknown;
    return typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

function remove(key: string): void {
  try {
    storage()?.removeItem(key);
  } catch {
    // Unreachable storage holds nothing to remove.
  }
}

/** Reads and removes in one step; the record counts only when it parses and is younger than 10 minutes. */
function take(key: string, secret: 'verifier' | 'rawNonce', now: number): Record<string, unknown> | null {
  const record = readRecord(key);
  remove(key);
  if (!record) return null;
  const { state, startedAt } = record;
  if (typeof state !== 'string' || typeof record[secret] !== 'string') return null;
  if (typeof startedAt !== 'number' || !Number.isFinite(startedAt) || now - startedAt >= ATTEMPT_LIFE_MS) return null;
  return record;
}

export function saveGoogleAttempt(kind: AttemptKind, request: { state: string; verifier: string }, now = Date.now()): void {
  store(keyOf('google', kind), { state: request.state, verifier: request.verifier, startedAt: now });
}

export function saveAppleAttempt(request: { state: string; rawNonce: string }, kind: AttemptKind = 'sign-in', now = Date.now()): void {
  store(keyOf('apple', kind), { state: request.state, rawNonce: request.rawNonce, startedAt: now });
}

export function takeGoogleAttempt(kind: AttemptKind, now = Date.now()): GoogleAttempt | null {
  return take(keyOf('google', kind), 'verifier', now) as GoogleAttempt | null;
}

export function takeAppleAttempt(kind: AttemptKind = 'sign-in', now = Date.now()): AppleAttempt | null {
  return take(keyOf('apple', kind), 'rawNonce', now) as AppleAttempt | null;
}

export interface AttemptStates {
  signIn?: string;
  reauth?: string;
}

/** The stored states of both kinds, left in place. */
export function peekAttemptStates(provider: OAuthProviderName): AttemptStates {
  const stateOf = (kind: AttemptKind) => {
    const state = readRecord(keyOf(provider, kind))?.state;
    return typeof state === 'string' ? state : undefined;
  };
  const states: AttemptStates = {};
  const signIn = stateOf('sign-in');
  const reauth = stateOf('reauth');
  if (signIn !== undefined) states.signIn = signIn;
  if (reauth !== undefined) states.reauth = reauth;
  return states;
}

/** "reauth" when the return's state (query, else fragment) is the stored reauth state. */
export function attemptKindOf(url: string, states: AttemptStates): AttemptKind {
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return 'sign-in';
  }
  const state = parsed.searchParams.get('state') ?? new URLSearchParams(parsed.hash.replace(/^#/, '')).get('state');
  return state !== null && states.reauth !== undefined && state === states.reauth ? 'reauth' : 'sign-in';
}
