// What the domain builders read: a record as the cloud API sends it.

export type ServerRecord = Record<string, unknown>;

/** Whether the record has the field with a value (undefined counts as absent). */
export function has(record: ServerRecord, key: string): boolean {
  return Object.prototype.hasOwnProperty.call(record, key) && record[key] !== undefined;
}

/** No record at all: nothing, an empty text or an object without members. */
export function isEmptyAnswer(answer: unknown): boolean {
  if (answer === null || answer === undefined || answer === '') return true;
  return typeof answer === 'object' && Object.keys(answer).length === 0;
}
