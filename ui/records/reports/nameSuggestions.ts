// Patient-name suggestions for the report search, from the filters' patients.
import type { ReportFilterPatient } from './reportRecords';

export function suggestionLabels(patients: readonly ReportFilterPatient[]): string[] {
  const labels = patients.map((p) => `${p.first_name ?? ''} ${p.last_name ?? ''}`.trim()).filter((l) => l !== '');
  return [...new Set(labels)].sort((a, b) => a.localeCompare(b));
}

/** Nothing below 3 characters; from 3 on, the labels containing the text, ignoring case. */
export function suggestFor(labels: readonly string[], typed: string): string[] {
  if (typed.length < 3) return [];
  const text = typed.toLowerCase();
  return labels.filter((l) => l.toLowerCase().includes(text));
}
