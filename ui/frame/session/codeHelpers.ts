// Small helpers of the sign-in pages: error codes, retry waits and one-time codes.
export const CODE_LENGTH = 6;
export const DEFAULT_RETRY_AFTER_SECONDS = 60;

function member(value: unknown, key: string): unknown {
  return typeof value === 'object' && value !== null ? (value as Record<string, unknown>)[key] : undefined;
}

export function isEmailNotVerified(error: unknown): boolean {
  return member(error, 'code') === 'EMAIL_NOT_VERIFIED';
}

/** Seconds to wait after a 429 answer (the server's value rounded up, else 60); undefined for anything else. */
export function retryAfterSeconds(error: unknown): number | undefined {
  if (member(error, 'status') !== 429) return undefined;
  const seconds = member(member(error, 'body'), 'retryAfterSeconds');
  return typeof seconds === 'number' && Number.isFinite(seconds) && seconds > 0
    ? Math.ceil(seconds)
    : DEFAULT_RETRY_AFTER_SECONDS;
}

/** Digits only, at most six. */
export function sanitizeCode(text: string): string {
  return text.replace(/[^0-9]/g, '').slice(0, CODE_LENGTH);
}
