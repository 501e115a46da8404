import { describe, expect, it } from 'vitest';
import { buildPatient, type Patient } from '../../frame/domain';
import { CARD_SORTS, countLine, searchPatients, sortByName, sortCards } from './patientList';

const p = (id: number, first: string, last: string, extra: Record<string, unknown> = {}): Patient =>
  buildPatient({ id, first_name: first, last_name: last, created_at: '2026-01-01T00:00:00.000Z', ...extra });

const sortBy = (label: string) => CARD_SORTS.find((s) => s.label === label)!;
const ids = (list: Patient[]) => list.map((x) => x.id);

describe('patient list rules', () => {
  it('name order ignores case, accents and a missing first name', () => {
    const list = [p(1, 'adele', 'Brown'), p(2, 'Zoe', 'Park'), p(3, 'Ábel', 'Nagy'), p(4, '', 'Young'), p(5, 'Adam', 'Smith')];
    expect(sortByName(list).map((x) => x.full_name.trim())).toEqual(['Ábel Nagy', 'Adam Smith', 'adele Brown', 'Young', 'Zoe Park']);
  });

  it('the ten card sorts in order, with the placeholder choices', () => {
    expect(CARD_SORTS.map((s) => s.label)).toEqual([
      'ID (Ascending)', 'ID (Descending)', 'Name (A-Z)', 'Name (Z-A)', 'Newest First', 'Oldest First', 'DOB (Oldest)', 'DOB (Youngest)', 'MRN (Ascending)', 'MRN (Descending)',
    ]);
  });

  it('card sorts are plain comparisons that keep ties in place and records without the value last', () => {
    const list = [
      p(3, 'b', 'x', { mrn: 'M-2', dob: '1980-01-01T00:00:00.000Z' }),
      p(1, 'B', 'x', { mrn: null, dob: null }),
      p(2, 'a', 'x', { mrn: 'M-2', dob: '1970-01-01T00:00:00.000Z' }),
      p(4, 'A', 'x', { mrn: 'M-1', dob: '1980-01-01T00:00:00.000Z' }),
    ];
    expect(ids(sortCards(list, sortBy('ID (Ascending)')))).toEqual([1, 2, 3, 4]);
    expect(ids(sortCards(list, sortBy('ID (Descending)')))).toEqual([4, 3, 2, 1]);
    // Character codes: capitals first.
    expect(ids(sortCards(list, sortBy('Name (A-Z)')))).toEqual([4, 1, 2, 3]);
    // Equal birth dates keep their order (3 before 4); no birth date comes last.
    expect(ids(sortCards(list, sortBy('DOB (Youngest)')))).toEqual([3, 4, 2, 1]);
    expect(ids(sortCards(list, sortBy('DOB (Oldest)')))).toEqual([2, 3, 4, 1]);
    // Equal MRNs keep their order (3 before 2); a record without an MRN comes last both ways.
    expect(ids(sortCards(list, sortBy('MRN (Descending)')))).toEqual([3, 2, 4, 1]);
    expect(ids(sortCards(list, sortBy('MRN (Ascending)')))).toEqual([4, 3, 2, 1]);
  });

  it.each<[string, string[]]>([
    ['DOB (Youngest)', ['2001', '1999', '1988', '1983', '1970', '1962', '1956', '1950', '1945', '—', '—']],
    ['DOB (Oldest)', ['1945', '1950', '1956', '1962', '1970', '1983', '1988', '1999', '2001', '—', '—']],
  ])('%s: one order for everyone, records without a birth date at the end', (label, years) => {
    const born = ['1988', '1950', null, '2001', '1945', '1962', '1999', null, '1956', '1983', '1970'];
    const list = born.map((year, i) => p(i + 1, 'P', String(i), { dob: year ? `${year}-06-15T00:00:00.000Z` : null }));
    expect(sortCards(list, sortBy(label)).map((x) => (x.dob ? String(x.dob.getFullYear()) : '—'))).toEqual(years);
  });

  it('"Newest First" and "Oldest First" put records without a creation date last', () => {
    const list = [p(1, 'a', 'x', { created_at: null }), p(2, 'b', 'x', { created_at: '2026-02-01T00:00:00.000Z' }), p(3, 'c', 'x', { created_at: '2026-03-01T00:00:00.000Z' })];
    expect(ids(sortCards(list, sortBy('Newest First')))).toEqual([3, 2, 1]);
    expect(ids(sortCards(list, sortBy('Oldest First')))).toEqual([2, 3, 1]);
  });

  it('searches the birth date text and never trips over a missing one', () => {
    const list = [p(1, 'Ann', 'Lee', { dob: '1990-05-01T00:00:00.000Z' }), p(2, 'Bo', 'Kim', { dob: null, mrn: 'X-1990' })];
    expect(ids(searchPatients(list, '1990'))).toEqual([1, 2]);
    expect(ids(searchPatients(list, new Date(1990, 4, 1).toLocaleDateString()))).toEqual([1]);
    expect(ids(searchPatients(list, 'LEE'))).toEqual([1]);
    expect(ids(searchPatients(list, ''))).toEqual([1, 2]);
  });

  it.each([
    [0, 0, 'Showing 0 of 0 patients'],
    [1, 1, 'Showing 1 of 1 patient'],
    [1, 2, 'Showing 1 of 2 patients'],
  ])('count line %i of %i', (shown, all, text) => {
    expect(countLine(shown, all)).toBe(text);
  });
});
