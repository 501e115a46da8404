import { afterEach, describe, expect, it } from 'vitest';
import { buildPatient } from '../../frame/domain';
import { checkBirthday, readinessColour, remainingText, resultMessage, sortByName, stepNumber } from './kioskRules';

const previousZone = process.env.TZ;
afterEach(() => {
  if (previousZone === undefined) delete process.env.TZ;
  else process.env.TZ = previousZone;
});

const person = (id: number, first: string, dob: string | null) => buildPatient({ id, first_name: first, last_name: 'Chen', dob });

describe('date-of-birth check', () => {
  // The date field gives local midnight of the chosen day; the records carry midnight UTC of theirs.
  const local = (y: number, m: number, d: number): [number, number, number] => [y, m, d];
  const maya = () => person(1, 'Maya', '1985-04-12T00:00:00.000Z');
  const leo = () => person(2, 'Leo', '1991-09-03T00:00:00.000Z');
  const ella = () => person(3, 'Ella', '2001-06-15T00:00:00.000Z');
  const emma = () => person(4, ' Emma ', '2001-06-15');
  const nobody = () => person(5, 'Nobody', null);

  const cases: [string, () => ReturnType<typeof person>[], [number, number, number] | null, string, string][] = [
    ['no date chosen', () => [maya(), leo()], null, '', 'noDate'],
    ['the birthday picks one of two', () => [maya(), leo()], local(1985, 4, 12), '', 'match:Maya'],
    ['the other birthday picks the other', () => [maya(), leo()], local(1991, 9, 3), '', 'match:Leo'],
    ['a day off matches nobody', () => [maya(), leo()], local(1985, 4, 13), '', 'notVerified'],
    ['twins need the first name', () => [ella(), emma()], local(2001, 6, 15), '', 'askFirstName'],
    ['the first name, in any case and with blanks', () => [ella(), emma()], local(2001, 6, 15), '  emma ', 'match:Emma'],
    ['a wrong first name', () => [ella(), emma()], local(2001, 6, 15), 'Anna', 'notVerified'],
    ['a name typed for a single birthday match is not needed', () => [maya(), leo()], local(1985, 4, 12), 'Zed', 'match:Maya'],
    ['a candidate without a birthday never matches', () => [nobody(), maya()], local(1985, 4, 12), '', 'match:Maya'],
  ];

  for (const zone of ['Asia/Tokyo', 'America/Los_Angeles']) {
    it.each(cases)(`${zone}: %s`, (_, candidates, chosenDay, firstName, expected) => {
      process.env.TZ = zone;
      // Built inside the zone, as the page builds them.
      const list = candidates();
      const chosen = chosenDay === null ? null : new Date(chosenDay[0], chosenDay[1] - 1, chosenDay[2]);
      const outcome = checkBirthday(list, chosen, firstName);
      expect(outcome.kind === 'match' ? `match:${outcome.patient.first_name.trim()}` : outcome.kind).toBe(expected);
    });
  }
});

describe('the lookup order and the figures', () => {
  it('sorts by full name ignoring case and accents', () => {
    const names = sortByName([person(1, 'émile', null), person(2, 'Zoe', null), person(3, 'adam', null), person(4, 'Eli', null)]).map((p) => p.first_name);
    expect(names).toEqual(['adam', 'Eli', 'émile', 'Zoe']);
  });

  it.each([
    [0, '1:30'],
    [0.2, '1:30'],
    [1, '1:29'],
    [59.5, '0:31'],
    [89.9, '0:01'],
    [90, '0:00'],
    [95, '0:00'],
  ])('after %s s of scanning the clock reads %s', (elapsed, text) => expect(remainingText(elapsed)).toBe(text));

  it.each([
    ['green', '#22C55E'],
    ['GREEN', '#22C55E'],
    ['Yellow', '#F59E0B'],
    ['red', '#EF4444'],
    ['blue', '#0A84FF'],
    [undefined, '#0A84FF'],
  ])('readiness colour %s is %s', (color, hex) => expect(readinessColour(color)).toBe(hex));

  it('the result line is the first non-empty text of three', () => {
    expect(resultMessage({ kioskMessage: '  ', patientsummarycard: ' Rested. ', description: 'x' })).toBe('Rested.');
    expect(resultMessage({ kioskMessage: 'Go.', description: 'x' })).toBe('Go.');
    expect(resultMessage({ description: 7 })).toBe('');
    expect(resultMessage(null)).toBe('');
  });

  it('numbers the five shown steps; the others show none', () => {
    expect(['welcome', 'identify', 'context', 'countdown', 'scanning', 'uploading', 'analyzing', 'result'].map((s) => stepNumber(s as never))).toEqual([1, 2, 3, null, 4, null, null, null]);
  });
});
