// A patient, and how a date of birth keeps its calendar day on the wire.
import type { ServerRecord } from './serverRecord';

export type Gender = 'M' | 'F';

export interface Patient {
  id: number | null;
  first_name: string;
  last_name: string;
  dob: Date | null;
  gender: Gender | string;
  created_at: Date | null;
  mrn: string | null;
  phone: string;
  email: string;
  full_name: string;
  age: number | null;
}

const MS_PER_YEAR = 31_557_600_000; // 365.25 days

export const emptyPatient = (): Patient => ({
  id: null,
  first_name: '',
  last_name: '',
  dob: null,
  gender: 'M',
  created_at: null,
  mrn: null,
  phone: '',
  email: '',
  full_name: '',
  age: null,
});

const pad = (n: number, width = 2) => String(n).padStart(width, '0');

// Date and time without a zone ("1990-05-01T00:00:00", also with a blank for the "T").
const ZONELESS = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?)?$/;

/** Reads a text as a UTC instant; a text without a zone is UTC too (the platform would take it as local). */
function utcInstant(text: string): Date {
  const platform = new Date(text);
  const parts = ZONELESS.exec(text.trim());
  if (!parts || Number.isNaN(platform.getTime())) return platform;
  const [, y, mo, d, h = '0', mi = '0', sec = '0', ms = '0'] = parts;
  const at = new Date(0);
  at.setUTCFullYear(Number(y), Number(mo) - 1, Number(d));
  at.setUTCHours(Number(h), Number(mi), Number(sec), Number(ms.padEnd(3, '0')));
  return at;
}

/**
 * A date of birth on the wire is midnight UTC of the birthday; here it becomes
 * local midnight of the same calendar day, so it shows the same day in every zone.
 */
export function dobFromWire(value: unknown): Date | null {
  if (value === null || value === undefined || value === '') return null;
  if (value instanceof Date) return new Date(value.getTime());
  if (typeof value === 'number') return new Date(value);
  if (typeof value !== 'string') return null;
  const utc = utcInstant(value);
  if (Number.isNaN(utc.getTime())) return null;
  const local = new Date(0);
  local.setFullYear(utc.getUTCFullYear(), utc.getUTCMonth(), utc.getUTCDate());
  local.setHours(utc.getUTCHours(), utc.getUTCMinutes(), utc.getUTCSeconds(), 0);
  return local;
}

/** The wire form of a date of birth: midnight UTC of its local calendar day, as ISO text. */
export function dobToWire(date: Date): string {
  const utc = new Date(0);
  utc.setUTCFullYear(date.getFullYear(), date.getMonth(), date.getDate());
  utc.setUTCHours(0, 0, 0, 0);
  return utc.toISOString();
}

/** The "YYYY-MM-DD" calendar day of a local date. */
export function localDay(date: Date): string {
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

function textOrEmpty(value: unknown): string {
  return value === null || value === undefined ? '' : String(value);
}

export function buildPatient(record: ServerRecord | null | undefined, now: number = Date.now()): Patient {
  if (record === null || record === undefined) return emptyPatient();
  const first_name = textOrEmpty(record.first_name);
  const last_name = textOrEmpty(record.last_name);
  const dob = dobFromWire(record.dob);
  const created = typeof record.created_at === 'string' && record.created_at !== '' ? new Date(record.created_at) : null;
  return {
    id: (record.id as number | null | undefined) ?? null,
    first_name,
    last_name,
    dob,
    gender: (record.gender as string | undefined) ?? 'M',
    created_at: created,
    mrn: textOrEmpty(record.mrn),
    phone: textOrEmpty(record.phone),
    email: textOrEmpty(record.email),
    full_name: `${first_name} ${last_name}`,
    age: dob ? Math.floor((now - dob.getTime()) / MS_PER_YEAR) : 0,
  };
}

/**
 * The patient as plain data, for holding in the store: the date of birth in its wire form
 * (midnight UTC of the birthday, so it reads back as the same calendar day in any zone),
 * the creation instant as ISO text.
 */
export type StoredPatient = Omit<Patient, 'dob' | 'created_at'> & { dob: string | null; created_at: string | null };

const isValid = (date: Date | null): date is Date => date !== null && !Number.isNaN(date.getTime());

export function storedPatient(patient: Patient): StoredPatient {
  const { dob, created_at, ...rest } = patient;
  return {
    ...rest,
    dob: isValid(dob) ? dobToWire(dob) : null,
    created_at: isValid(created_at) ? created_at.toISOString() : null,
  };
}

export function patientFromStored(stored: StoredPatient): Patient {
  const { dob, created_at, ...rest } = stored;
  return { ...rest, dob: dobFromWire(dob), created_at: created_at === null ? null : new Date(created_at) };
}
