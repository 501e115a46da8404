// The report lists' date range: whole local days, and its button text.
import { customPeriod } from '../dashboard/periodPresets';

export interface DateRange {
  key: string;
  from: Date;
  to: Date;
}

export { startOfDay, endOfDay } from '../dashboard/periodPresets';

/** The earlier day becomes the start; both ends cover whole days. */
export const customRange: (a: Date, b: Date) => DateRange = customPeriod;

/** "Select dates", "Mar 4", "Mar 4 – Mar 9", or with years when either end is not this year. */
export function rangeText(range: DateRange | null, now: Date = new Date(), locale?: string): string {
  if (!range) return 'Select dates';
  const withYear = range.from.getFullYear() !== now.getFullYear() || range.to.getFullYear() !== now.getFullYear();
  const options: Intl.DateTimeFormatOptions = { month: 'short', day: 'numeric', ...(withYear ? { year: 'numeric' } : {}) };
  const from = range.from.toLocaleDateString(locale, options);
  const to = range.to.toLocaleDateString(locale, options);
  return from === to ? from : `${from} – ${to}`;
}
