// The report lists' date range: whole local days, and its button text.

export interface DateRange {
  key: string;
  from: Date;
  to: Date;
}

export function startOfDay(date: Date): Date {
  const d = new Date(date);
  d.setHours(0, 0, 0, 0);
  return d;
}

export function endOfDay(date: Date): Date {
  const d = new Date(date);
  d.setHours(23, 59, 59, 999);
  return d;
}

/** The earlier day becomes the start; both ends cover whole days. */
export function customRange(a: Date, b: Date): DateRange {
  const [first, last] = a.getTime() <= b.getTime() ? [a, b] : [b, a];
  return { key: 'custom', from: startOfDay(first), to: endOfDay(last) };
}

/** "Select dates", "Mar 4", "Mar 4 – Mar 9", or with years when either end is not this year. */
export function rangeText(range: DateRange | null, now: Date = new Date(), locale?: string): string {
  if (!range) return 'Select dates';
  const withYear = range.from.getFullYear() !== now.getFullYear() || range.to.getFullYear() !== now.getFullYear();
  const options: Intl.DateTimeFormatOptions = { month: 'short', day: 'numeric', ...(withYear ? { year: 'numeric' } : {}) };
  const from = range.from.toLocaleDateString(locale, options);
  const to = range.to.toLocaleDateString(locale, options);
  return from === to ? from : `${from} – ${to}`;
}
