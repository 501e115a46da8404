// The patient form's rules: which entry is checked first, and the texts of a save.
import type { Patient } from '../../frame/domain';

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** The first failing rule's sentence, or null. Names are tested as entered: blanks alone pass. */
export function firstFormError(patient: Patient): string | null {
  if (patient.first_name === '') return 'First Name is required.';
  if (patient.last_name === '') return 'Last Name is required.';
  if (patient.gender !== 'M' && patient.gender !== 'F') return 'Gender is required.';
  if (!patient.dob) return 'Date of Birth is required.';
  // Checked as it will be sent: blanks around the address are trimmed away.
  const email = patient.email.trim();
  if (email !== '' && !EMAIL.test(email)) return 'Email is not valid.';
  return null;
}

export const GENDER_OPTIONS = [
  { label: 'Male', value: 'M' },
  { label: 'Female', value: 'F' },
];

export const saveTexts = (isNew: boolean) =>
  isNew
    ? { busy: 'Creating patient...', done: 'The new patient has been created.', title: 'Add Patient', button: 'Create' }
    : { busy: 'Updating patient...', done: 'The patient details have been updated.', title: 'Edit Patient', button: 'Update' };

/** Today's last moment: no birth date after today. */
export function endOfToday(now: Date = new Date()): Date {
  const end = new Date(now);
  end.setHours(23, 59, 59, 999);
  return end;
}

/** A working copy that keeps the record's Date values as Dates. */
export const copyPatient = (patient: Patient): Patient => ({
  ...patient,
  dob: patient.dob ? new Date(patient.dob.getTime()) : null,
  created_at: patient.created_at ? new Date(patient.created_at.getTime()) : null,
});
