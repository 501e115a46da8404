// The referral code a clinic arrives with (?ref=), kept for 30 days until a clinic is created.
const KEY = 'velmora.referral';
const LIFE_MS = 2_592_000_000;
const MAX_LENGTH = 32;

interface StoredReferral {
  code: string;
  savedAt: number;
}

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function stored(now: number): StoredReferral | null {
  try {
    const raw = storage()?.getItem(KEY);
    if (!raw) return null;
    const value: unknown = JSON.parse(raw);
    if (typeof value !== 'object' || value === null) return null;
    const { code, savedAt } = value as Partial<StoredReferral>;
    if (typeof code !== 'string' || typeof savedAt !== 'number') return null;
    return now - savedAt < LIFE_MS ? { code, savedAt } : null;
  } catch {
    return null;
  }
}

/** Stores the address's `ref` unless a valid one is already kept. */
export function captureReferral(search: string = window.location.search, now: number = Date.now()): void {
  const code = (new URLSearchParams(search).get('ref') ?? '').trim();
  if (code === '' || code.length > MAX_LENGTH) return;
  if (stored(now)) return;
  try {
    storage()?.setItem(KEY, JSON.stringify({ code, savedAt: now }));
  } catch {
    // storage refused: the code is simply not kept
  }
}

export function readReferral(now: number = Date.now()): string | null {
  return stored(now)?.code ?? null;
}

export function clearReferral(): void {
  try {
    storage()?.removeItem(KEY);
  } catch {
    // nothing to clear
  }
}

export const ReferralCapture = { captureReferral, readReferral, clearReferral } as const;
