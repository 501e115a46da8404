// The texts of one-time code failures shared by the verification and reset pages.
import { ApiError } from '../api/apiError';

export const CODE_EXPIRED_TEXT = 'This code has expired. Request a new one below.';

export function triesLeftText(n: number): string {
  return `That code is not right. ${n} ${n === 1 ? 'try' : 'tries'} left.`;
}

/** The error's own message, else the fallback. */
export function messageOr(error: unknown, fallback: string): string {
  return error instanceof Error && error.message !== '' ? error.message : fallback;
}

export interface CodeFailure {
  text: string;
  /** The code expired: the cool-down ends with it. */
  expired: boolean;
}

export function codeFailure(error: unknown, fallback: string): CodeFailure {
  const code = error instanceof ApiError ? error.code : undefined;
  if (code === 'CODE_EXPIRED') return { text: CODE_EXPIRED_TEXT, expired: true };
  if (code === 'INVALID_CODE') {
    const left = error instanceof ApiError ? error.body?.attemptsRemaining : undefined;
    return { text: typeof left === 'number' && left > 0 ? triesLeftText(left) : messageOr(error, fallback), expired: false };
  }
  return { text: messageOr(error, fallback), expired: false };
}
