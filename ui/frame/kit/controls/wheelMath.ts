// Pure rules of the wheel date picker.

export const WHEEL_ROW = 40;

export const MONTHS = [
  'January', 'February', 'March', 'April', 'May', 'June',
  'July', 'August', 'September', 'October', 'November', 'December',
] as const;

/** Month is 0-based. */
export function daysInMonth(year: number, month: number): number {
  return new Date(year, month + 1, 0).getDate();
}

/** The day, pulled back to the month's last day when beyond it. */
export function clampDay(year: number, month: number, day: number): number {
  return Math.min(Math.max(1, day), daysInMonth(year, month));
}

/** The row under the highlight band for a scroll position. */
export function rowForScroll(scrollTop: number, rowCount: number): number {
  if (rowCount <= 0) return 0;
  const row = Math.round(scrollTop / WHEEL_ROW);
  return Math.min(Math.max(row, 0), rowCount - 1);
}

export function yearRange(minDate: Date | undefined, maxDate: Date | undefined, now: Date = new Date()): number[] {
  const first = minDate ? minDate.getFullYear() : 1900;
  const last = maxDate ? maxDate.getFullYear() : now.getFullYear();
  const years: number[] = [];
  for (let y = first; y <= last; y += 1) years.push(y);
  return years;
}

export interface WheelParts {
  year: number;
  month: number;
  day: number;
}

export function partsOf(value: Date | null | undefined): WheelParts {
  if (!value || Number.isNaN(value.getTime())) return { year: 2000, month: 0, day: 1 };
  return { year: value.getFullYear(), month: value.getMonth(), day: value.getDate() };
}

/** The chosen date, limited to the allowed range. */
export function applyDate(parts: WheelParts, minDate?: Date, maxDate?: Date): Date {
  let date = new Date(parts.year, parts.month, clampDay(parts.year, parts.month, parts.day));
  if (maxDate && date.getTime() > maxDate.getTime()) date = new Date(maxDate.getTime());
  if (minDate && date.getTime() < minDate.getTime()) date = new Date(minDate.getTime());
  return date;
}
