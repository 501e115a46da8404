import { afterEach, describe, expect, it } from 'vitest';
import { BiologicalAgeEstimate } from './biologicalAge';

const { estimate, chronologicalAge, ageFromDescription, yearsOf } = BiologicalAgeEstimate;

describe('BiologicalAgeEstimate.estimate', () => {
  it.each<[string, string | null, number | null, number | null, { value: string | null; display: string | null; isBackend: boolean }]>([
    ['en-dash range', '40–45', 40, 70, { value: '40–45', display: '40–45 yrs', isBackend: true }],
    ['hyphen range with blanks', '40 - 45', null, null, { value: '40–45', display: '40–45 yrs', isBackend: true }],
    ['em-dash range', 'between 38—41 years', null, null, { value: '38–41', display: '38–41 yrs', isBackend: true }],
    ['a single number', 'about 52', 40, 70, { value: '52', display: '52 yrs', isBackend: true }],
    ['no digits: local estimate', 'unknown', 40, 50, { value: '40', display: '40 yrs', isBackend: false }],
    ['score 35 adds two years', null, 40, 35, { value: '42', display: '42 yrs', isBackend: false }],
    ['score 65 takes three away', null, 40, 65, { value: '37', display: '37 yrs', isBackend: false }],
    ['absent score counts as 0', null, 40, null, { value: '48', display: '48 yrs', isBackend: false }],
    ['floor of 18', null, 19, 100, { value: '18', display: '18 yrs', isBackend: false }],
    ['no chronological age', null, null, 70, { value: null, display: null, isBackend: false }],
  ])('%s', (_name, backend, age, score, expected) => {
    expect(estimate(backend, age, score)).toEqual(expected);
  });
});

describe('BiologicalAgeEstimate.yearsOf', () => {
  it.each<[string | null, number | null]>([
    ['40–45', 43],
    ['52', 52],
    [null, null],
    ['none', null],
  ])('%s gives %s', (value, years) => expect(yearsOf(value)).toBe(years));
});

describe('chronological age', () => {
  const zone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = zone;
  });

  it.each(['America/Los_Angeles', 'Asia/Tokyo'])('keeps the birthday in %s', (tz) => {
    process.env.TZ = tz;
    expect(chronologicalAge('1990-05-01T00:00:00.000Z', new Date(2026, 3, 30, 12))).toBe(35);
    expect(chronologicalAge('1990-05-01T00:00:00.000Z', new Date(2026, 4, 1, 0, 0, 1))).toBe(36);
  });

  it.each<[unknown, number | null]>([
    [null, null],
    ['', null],
    ['not a date', null],
    ['2030-01-01T00:00:00.000Z', null],
  ])('%s gives %s', (dob, age) => expect(chronologicalAge(dob, new Date(2026, 0, 1))).toBe(age));

  it.each<[unknown, number | null]>([
    ['54, male, routine check', 54],
    ['Age 61 yrs, after exercise, 3 days', 61],
    ['routine, 54', null],
    [undefined, null],
  ])('description %s gives %s', (description, age) => expect(ageFromDescription(description)).toBe(age));
});
