// The invitation waiting for the user, the dismissed ones and the account-switch mark,
// in local storage; storage that is unavailable or damaged reads as empty.
export const PENDING_JOIN_KEY = 'velmora.pendingJoin';
export const DISMISSED_JOINS_KEY = 'velmora.dismissedJoins';
export const JOIN_SWITCH_KEY = 'velmora.joinSwitch';
export const PENDING_JOIN_LIFE_MS = 86_400_000;
export const DISMISSED_JOINS_KEPT = 20;

interface DismissedJoin {
  token: string;
  email: string;
}

function read(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function write(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Full or unavailable storage: the invitation is simply not remembered.
  }
}

function remove(key: string): void {
  try {
    window.localStorage.removeItem(key);
  } catch {
    // Nothing to remove from storage that cannot be reached.
  }
}

function parse(text: string | null): unknown {
  if (text === null) return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

const sameEmail = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

function isDismissedJoin(value: unknown): value is DismissedJoin {
  if (typeof value !== 'object' || value === null) return false;
  const entry = value as Record<string, unknown>;
  return typeof entry.token === 'string' && typeof entry.email === 'string';
}

function dismissedJoins(): DismissedJoin[] {
  const list = parse(read(DISMISSED_JOINS_KEY));
  return Array.isArray(list) ? list.filter(isDismissedJoin) : [];
}

/** The saved invitation token while it is younger than 24 hours; reading never removes it. */
export function readPendingJoin(now: number = Date.now()): string | null {
  const value = parse(read(PENDING_JOIN_KEY));
  if (typeof value !== 'object' || value === null) return null;
  const { token, savedAt } = value as Record<string, unknown>;
  if (typeof token !== 'string' || token === '' || typeof savedAt !== 'number' || !Number.isFinite(savedAt)) return null;
  return now - savedAt <= PENDING_JOIN_LIFE_MS ? token : null;
}

export function savePendingJoin(token: string, now: number = Date.now()): void {
  write(PENDING_JOIN_KEY, JSON.stringify({ token, savedAt: now }));
}

export function clearPendingJoin(): void {
  remove(PENDING_JOIN_KEY);
}

/** Appends the dismissal at the end (an equal one moves there) and keeps the last 20. */
export function dismissJoin(token: string, email: string): void {
  const kept = dismissedJoins().filter((entry) => !(entry.token === token && sameEmail(entry.email, email)));
  kept.push({ token, email });
  write(DISMISSED_JOINS_KEY, JSON.stringify(kept.slice(-DISMISSED_JOINS_KEPT)));
}

export function isJoinDismissed(token: string, email: string): boolean {
  return dismissedJoins().some((entry) => entry.token === token && sameEmail(entry.email, email));
}

export function markJoinSwitch(token: string): void {
  write(JOIN_SWITCH_KEY, token);
}

/** True, and the mark removed, only when the mark holds this token. */
export function consumeJoinSwitch(token: string): boolean {
  if (read(JOIN_SWITCH_KEY) !== token) return false;
  remove(JOIN_SWITCH_KEY);
  return true;
}

export function joinPath(token: string): string {
  return `/join/${encodeURIComponent(token)}`;
}

export const PendingJoinStore = {
  readPendingJoin,
  savePendingJoin,
  clearPendingJoin,
  dismissJoin,
  isJoinDismissed,
  markJoinSwitch,
  consumeJoinSwitch,
  joinPath,
} as const;
