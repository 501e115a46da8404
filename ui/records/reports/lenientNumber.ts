// Metrics arrive as JSON numbers or as numeric text; this is the one reader for both.

/** A finite number unchanged; non-blank text converted when finite; anything else absent. */
export function readLenientNumber(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (typeof value !== 'string' || value.trim() === '') return undefined;
  const converted = Number(value.trim());
  return Number.isFinite(converted) ? converted : undefined;
}
