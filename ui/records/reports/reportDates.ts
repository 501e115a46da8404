// The two date helpers of the report lists: age at the scan, and the scan-date text.
import { dobFromWire } from '../../frame/domain';

function dateOf(value: Date | string | null | undefined): Date | null {
  if (value === null || value === undefined || value === '') return null;
  const date = value instanceof Date ? value : new Date(value);
  return Number.isNaN(date.getTime()) ? null : date;
}

/**
 * Whole years from the date of birth (read like a patient's, so it keeps its calendar day)
 * to the scan; one less before that year's birthday. Undefined when either date is missing
 * or unreadable, or the result is negative.
 */
export function ageAtScan(dob: Date | string | null | undefined, at: Date | string | null | undefined): number | undefined {
  const born = typeof dob === 'string' ? dobFromWire(dob) : dateOf(dob);
  const scan = dateOf(at);
  if (!born || Number.isNaN(born.getTime()) || !scan) return undefined;
  let years = scan.getFullYear() - born.getFullYear();
  const beforeBirthday = scan.getMonth() < born.getMonth() || (scan.getMonth() === born.getMonth() && scan.getDate() < born.getDate());
  if (beforeBirthday) years -= 1;
  return years < 0 ? undefined : years;
}

/** "Mar 4, 9:05 AM" this year, "Mar 4, 2025, 9:05 AM" otherwise; empty for an unreadable date. */
export function scanDateText(value: Date | string | null | undefined, now: Date = new Date()): string {
  const date = dateOf(value);
  if (!date) return '';
  const options: Intl.DateTimeFormatOptions = { month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' };
  if (date.getFullYear() !== now.getFullYear()) options.year = 'numeric';
  return date.toLocaleString('en-US', options);
}
