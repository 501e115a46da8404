// Session fields that arrive as an object or as the same object in JSON text.

/** The object itself, or the object parsed from JSON text; null for anything else. */
export function jsonRecord(value: unknown): Record<string, unknown> | null {
  let source = value;
  if (typeof source === 'string') {
    try {
      source = JSON.parse(source);
    } catch {
      return null;
    }
  }
  return typeof source === 'object' && source !== null && !Array.isArray(source) ? (source as Record<string, unknown>) : null;
}
