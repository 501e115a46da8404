import { describe, expect, it } from 'vitest';
import { applyDate, clampDay, daysInMonth, partsOf, rowForScroll, yearRange } from './wheelMath';

describe('wheel date rules', () => {
  it('starts at 1 January 2000 without a value', () => {
    expect(partsOf(undefined)).toEqual({ year: 2000, month: 0, day: 1 });
    expect(partsOf(new Date('invalid'))).toEqual({ year: 2000, month: 0, day: 1 });
  });

  it.each([
    [2023, 1, 31, 28],
    [2024, 1, 31, 29],
    [2023, 3, 31, 30],
    [2023, 0, 31, 31],
    [2023, 5, 0, 1],
  ])('year %s month %s day %s becomes %s', (year, month, day, expected) => {
    expect(clampDay(year, month, day)).toBe(expected);
  });

  it('knows the length of each month', () => {
    expect([0, 1, 2, 3].map((m) => daysInMonth(2023, m))).toEqual([31, 28, 31, 30]);
  });

  it.each([
    [0, 12, 0],
    [19, 12, 0],
    [21, 12, 1],
    [400, 12, 10],
    [10_000, 12, 11],
    [-50, 12, 0],
    [123, 0, 0],
  ])('scroll %s over %s rows selects row %s', (scrollTop, rows, expected) => {
    expect(rowForScroll(scrollTop, rows)).toBe(expected);
  });

  it('offers years from minDate (else 1900) to maxDate (else now)', () => {
    const now = new Date(2026, 5, 1);
    expect(yearRange(undefined, undefined, now)[0]).toBe(1900);
    expect(yearRange(undefined, undefined, now).at(-1)).toBe(2026);
    expect(yearRange(new Date(2010, 0, 1), new Date(2012, 0, 1), now)).toEqual([2010, 2011, 2012]);
  });

  it('limits the applied date to maxDate and minDate', () => {
    const today = new Date(2026, 11, 21, 9, 30);
    expect(applyDate({ year: 2026, month: 11, day: 25 }, undefined, today)).toEqual(today);
    const min = new Date(2020, 0, 10);
    expect(applyDate({ year: 2020, month: 0, day: 2 }, min)).toEqual(min);
    expect(applyDate({ year: 2023, month: 1, day: 31 })).toEqual(new Date(2023, 1, 28));
  });
});
