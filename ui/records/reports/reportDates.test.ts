import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ageAtScan, scanDateText } from './reportDates';

// Node applies a changed TZ to every later date operation.
const zoneBefore = process.env.TZ;
afterEach(() => {
  process.env.TZ = zoneBefore;
});

describe.each(['America/Los_Angeles', 'Asia/Tokyo'])('ageAtScan in %s', (zone) => {
  beforeEach(() => {
    process.env.TZ = zone;
  });

  it.each<[string, string, number]>([
    ['30 April 2026, local noon', '2026-04-30T12:00:00', 35],
    ['1 May 2026, local noon', '2026-05-01T12:00:00', 36],
    ['1 May 2026, local midnight', '2026-05-01T00:00:00', 36],
    ['30 April 2026, just before midnight', '2026-04-30T23:59:59', 35],
  ])('a birth date of midnight UTC, 1 May 1990, on %s', (_name, localScan, age) => {
    expect(new Date(2026, 0, 1).getTimezoneOffset()).toBe(zone === 'Asia/Tokyo' ? -540 : 480);
    expect(ageAtScan('1990-05-01T00:00:00.000Z', new Date(localScan))).toBe(age);
  });
});

describe('ageAtScan', () => {
  it.each<[unknown, unknown]>([
    [null, '2026-05-01T12:00:00Z'],
    ['1990-05-01T00:00:00.000Z', null],
    ['not a date', '2026-05-01T12:00:00Z'],
    ['1990-05-01T00:00:00.000Z', 'not a date'],
    ['2030-01-01T00:00:00.000Z', '2026-05-01T12:00:00Z'],
  ])('none for %j at %j', (dob, at) => {
    expect(ageAtScan(dob as string | null, at as string | null)).toBeUndefined();
  });
});

describe('scanDateText', () => {
  const now = new Date(2026, 5, 15, 12, 0);
  it.each<[Date | string, string]>([
    [new Date(2026, 2, 4, 9, 5), 'Mar 4, 9:05 AM'],
    [new Date(2026, 11, 31, 23, 59), 'Dec 31, 11:59 PM'],
    [new Date(2025, 11, 31, 18, 30), 'Dec 31, 2025, 6:30 PM'],
    ['nonsense', ''],
    ['', ''],
  ])('%s → %j', (value, text) => {
    expect(scanDateText(value, now).replace(/\u202f/g, ' ')).toBe(text);
  });
});
