// Texts the record lists share: dates in US English, initials, "—" for absent values.

export const ABSENT = '—';

/** "May 1, 1990". */
export const mediumDate = (date: Date): string => date.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' });

/** "May 01, 1990". */
export const paddedDate = (date: Date): string => date.toLocaleDateString('en-US', { month: 'short', day: '2-digit', year: 'numeric' });

/** "9:05 AM". */
export const shortTime = (date: Date): string => date.toLocaleTimeString('en-US', { hour: 'numeric', minute: '2-digit' });

/** First letters of the first and last name, upper-cased; `none` when both are empty. */
export function initialsOf(first: string | null | undefined, last: string | null | undefined, none: string): string {
  const text = `${(first ?? '').trim().charAt(0)}${(last ?? '').trim().charAt(0)}`.toUpperCase();
  return text === '' ? none : text;
}
