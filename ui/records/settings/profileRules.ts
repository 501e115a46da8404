// The edit-profile form's rule, dates and initials of the settings pages.

export const MAX_NAME_LENGTH = 255;

export function profileProblem(typed: string, stored: string): string | null {
  const name = typed.trim();
  if (name === '') return 'Please enter your name.';
  if (name.length > MAX_NAME_LENGTH) return 'Name must be 255 characters or fewer.';
  if (name === stored.trim()) return 'Your name has not changed.';
  return null;
}

/** First letter of each blank-separated word, at most two, in capitals. */
export const nameInitials = (name: string | undefined) =>
  (name ?? '')
    .split(' ')
    .filter(Boolean)
    .slice(0, 2)
    .map((w) => w[0].toUpperCase())
    .join('');

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

const readDate = (value: string | null | undefined): Date | null => {
  if (!value) return null;
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? null : date;
};

/** "MMM DD, YYYY" in local time; "—" without a readable date. */
export function monthDayYear(value: string | null | undefined): string {
  const date = readDate(value);
  if (!date) return '—';
  return `${MONTHS[date.getMonth()]} ${String(date.getDate()).padStart(2, '0')}, ${date.getFullYear()}`;
}

/** "h:mm A" in local time; empty without a readable date. */
export function hourMinute(value: string | null | undefined): string {
  const date = readDate(value);
  if (!date) return '';
  const hour = date.getHours() % 12 || 12;
  return `${hour}:${String(date.getMinutes()).padStart(2, '0')} ${date.getHours() < 12 ? 'AM' : 'PM'}`;
}

