// The message an administration page shows for a failure: the error's own, else the action's fallback.

export const UNEXPECTED_ERROR_TEXT = 'Unexpected error.';

export function failureText(error: unknown, fallback: string): string {
  if (!(error instanceof Error)) return UNEXPECTED_ERROR_TEXT;
  return error.message !== '' ? error.message : fallback;
}

/** The error's message when it has one, else the fallback (settings pages: no separate non-error text). */
export function messageOr(error: unknown, fallback: string): string {
  return error instanceof Error && error.message !== '' ? error.message : fallback;
}
