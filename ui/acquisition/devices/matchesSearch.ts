// The device search: a trimmed, case-blind "contains" over any number of fields.
export function matchesSearch(query: string, ...fields: (string | null | undefined)[]): boolean {
  const needle = query.trim().toLowerCase();
  if (needle === '') return true;
  return fields.some((field) => typeof field === 'string' && field !== '' && field.toLowerCase().includes(needle));
}
