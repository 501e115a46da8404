// The camelCase patient body that creating and changing a patient send, and the phone's digit rules.
import { dobToWire, type Patient } from '../../frame/domain';

export interface PatientBody {
  firstName: string;
  lastName: string;
  gender: 'male' | 'female';
  dob: string | null;
  mrn: string | null;
  phone: string | null;
  email: string | null;
}

export const digitsOf = (text: string): string => text.replace(/\D/g, '');

/** What the phone field keeps of an entry: its digits, at most 10. */
export const phoneEntry = (text: string): string => digitsOf(text).slice(0, 10);

/** The digits grouped as typed: "555", "555-123", "555-123-4567". */
export function groupPhone(digits: string): string {
  if (digits.length <= 3) return digits;
  if (digits.length <= 6) return `${digits.slice(0, 3)}-${digits.slice(3)}`;
  return `${digits.slice(0, 3)}-${digits.slice(3, 6)}-${digits.slice(6)}`;
}

export function patientBody(patient: Patient): PatientBody {
  const phone = digitsOf(patient.phone ?? '');
  const email = (patient.email ?? '').trim();
  const mrn = patient.mrn ?? '';
  return {
    firstName: patient.first_name,
    lastName: patient.last_name,
    gender: patient.gender === 'M' ? 'male' : 'female',
    // Midnight UTC of the chosen calendar day, so the day is the same in every zone.
    dob: patient.dob ? dobToWire(patient.dob) : null,
    mrn: mrn.trim() === '' ? null : mrn,
    phone: phone === '' ? null : phone,
    email: email === '' ? null : email,
  };
}
