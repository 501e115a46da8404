// Chronological and biological age: whole years from a birth date, and the service's or a local estimate.
import { dobFromWire } from '../../frame/domain';

export interface BiologicalAgeResult {
  value: string | null;
  display: string | null;
  isBackend: boolean;
}

/** Whole years from the birth date to `today`; null when missing, unreadable or in the future. */
function chronologicalAge(dob: unknown, today: Date = new Date()): number | null {
  const born = dobFromWire(dob);
  if (!born || Number.isNaN(born.getTime()) || born.getTime() > today.getTime()) return null;
  let years = today.getFullYear() - born.getFullYear();
  if (today.getMonth() < born.getMonth() || (today.getMonth() === born.getMonth() && today.getDate() < born.getDate())) years -= 1;
  return years < 0 ? null : years;
}

/** The age a scan note starts with: the first run of digits before its first comma. */
function ageFromDescription(description: unknown): number | null {
  if (typeof description !== 'string') return null;
  const head = description.split(',')[0];
  const digits = /\d+/.exec(head);
  return digits ? Number(digits[0]) : null;
}

const RANGE = /(\d+)\s*[\u2013\u2014-]\s*(\d+)/;

/** Halves up, also below zero (−2.5 gives −2). */
const roundHalfUp = (x: number) => Math.floor(x + 0.5);

function estimate(backendEstimate: string | null | undefined, chronoAge: number | null | undefined, vyqScore: number | null | undefined): BiologicalAgeResult {
  if (typeof backendEstimate === 'string') {
    const range = RANGE.exec(backendEstimate);
    const value = range ? `${Number(range[1])}\u2013${Number(range[2])}` : (/\d+/.exec(backendEstimate)?.[0] ?? null);
    if (value !== null) return { value, display: `${value} yrs`, isBackend: true };
  }
  if (chronoAge === null || chronoAge === undefined) return { value: null, display: null, isBackend: false };
  const score = vyqScore ?? 0;
  const years = Math.max(18, chronoAge - roundHalfUp((score - 50) / 6));
  return { value: String(years), display: `${years} yrs`, isBackend: false };
}

/** The curve's biological age: the rounded mean of the value's runs of digits. */
function yearsOf(value: string | null | undefined): number | null {
  const runs = (value ?? '').match(/\d+/g);
  if (!runs) return null;
  return Math.round(runs.reduce((sum, run) => sum + Number(run), 0) / runs.length);
}

export const BiologicalAgeEstimate = { chronologicalAge, ageFromDescription, estimate, yearsOf } as const;
