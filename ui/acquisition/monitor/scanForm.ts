// The scan form's rules: tags and the patient filter and option lines.
import type { Patient } from '../../frame/domain';

/** The list with the trimmed text added, unless it is empty or already present (any case). */
export function addTag(tags: readonly string[], text: string): readonly string[] {
  const tag = text.trim();
  if (!tag || tags.some((t) => t.toLowerCase() === tag.toLowerCase())) return tags;
  return [...tags, tag];
}

const US_SHORT = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', year: 'numeric' });
const US_NUMERIC = new Intl.DateTimeFormat('en-US', { month: '2-digit', day: '2-digit', year: 'numeric' });

/** "May 1, 1990" */
export const birthDateText = (dob: Date) => US_SHORT.format(dob);

export function patientSearchText(patient: Patient): string {
  const parts = [patient.full_name, patient.mrn ?? ''];
  if (patient.dob) parts.push(US_SHORT.format(patient.dob), US_NUMERIC.format(patient.dob));
  return parts.join(' ').toLowerCase();
}

export function patientMatches(patient: Patient, query: string): boolean {
  const q = query.trim().toLowerCase();
  return q === '' || patientSearchText(patient).includes(q);
}

export function initials(patient: Pick<Patient, 'first_name' | 'last_name'>): string {
  const letters = [patient.first_name, patient.last_name].map((n) => n.trim().charAt(0).toUpperCase()).join('');
  return letters || '??';
}

export const mrnText = (patient: Pick<Patient, 'mrn'>) => `MRN ${patient.mrn ? patient.mrn : '—'}`;

/** "P-12 · May 1, 1990 · MRN 0042" */
export function patientOptionLine(patient: Patient): string {
  return `P-${patient.id} · ${patient.dob ? birthDateText(patient.dob) : 'DOB N/A'} · ${mrnText(patient)}`;
}
