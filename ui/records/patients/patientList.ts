// The patients page's list rules: name order, the client-side search and the card sorts.
import type { Patient } from '../../frame/domain';

// Case and accents are ignored; so are blanks and punctuation, so a patient with only a
// last name sorts by that name rather than first for its leading blank.
const nameCollator = new Intl.Collator(undefined, { sensitivity: 'base', ignorePunctuation: true });

export function sortByName(patients: readonly Patient[]): Patient[] {
  return [...patients].sort((a, b) => nameCollator.compare(a.full_name, b.full_name));
}

/** Name, MRN, or the birth date's default-locale text (for example "5/1/1990"). */
export function searchPatients(patients: readonly Patient[], search: string): Patient[] {
  if (search === '') return [...patients];
  const text = search.toLowerCase();
  return patients.filter(
    (p) =>
      p.full_name.toLowerCase().includes(text) ||
      (!!p.mrn && p.mrn.toLowerCase().includes(text)) ||
      (!!p.dob && p.dob.toLocaleDateString().toLowerCase().includes(text)),
  );
}

export type CardSortField = 'id' | 'full_name' | 'created_at' | 'dob' | 'mrn';
export interface CardSort {
  label: string;
  field: CardSortField;
  direction: 'asc' | 'desc';
}

export const CARD_SORTS: readonly CardSort[] = [
  { label: 'ID (Ascending)', field: 'id', direction: 'asc' },
  { label: 'ID (Descending)', field: 'id', direction: 'desc' },
  { label: 'Name (A-Z)', field: 'full_name', direction: 'asc' },
  { label: 'Name (Z-A)', field: 'full_name', direction: 'desc' },
  { label: 'Newest First', field: 'created_at', direction: 'desc' },
  { label: 'Oldest First', field: 'created_at', direction: 'asc' },
  { label: 'DOB (Oldest)', field: 'dob', direction: 'asc' },
  { label: 'DOB (Youngest)', field: 'dob', direction: 'desc' },
  { label: 'MRN (Ascending)', field: 'mrn', direction: 'asc' },
  { label: 'MRN (Descending)', field: 'mrn', direction: 'desc' },
];

type Comparable = number | string | null | undefined;

function valueOf(patient: Patient, field: CardSortField): Comparable {
  const value = patient[field];
  return value instanceof Date ? value.getTime() : value;
}

/** No value to sort by: none at all, an empty text (a record without an MRN), an invalid date. */
const isMissing = (value: Comparable): boolean => value === null || value === undefined || value === '' || Number.isNaN(value);

/**
 * Plain less-than and greater-than (text by character codes, dates by time); equal values keep
 * their order (the sort is stable). Records without the value come last in both directions: a
 * value that compares neither way with the others would leave the order of the rest undefined.
 */
export function sortCards(patients: readonly Patient[], sort: CardSort): Patient[] {
  const sign = sort.direction === 'asc' ? 1 : -1;
  return [...patients].sort((a, b) => {
    const x = valueOf(a, sort.field);
    const y = valueOf(b, sort.field);
    const xMissing = isMissing(x);
    if (xMissing || isMissing(y)) return xMissing === isMissing(y) ? 0 : xMissing ? 1 : -1;
    if ((x as number | string) < (y as number | string)) return -sign;
    if ((x as number | string) > (y as number | string)) return sign;
    return 0;
  });
}

/** "Showing N of M patients"; "patient" when M is 1. */
export const countLine = (shown: number, all: number): string => `Showing ${shown} of ${all} ${all === 1 ? 'patient' : 'patients'}`;
