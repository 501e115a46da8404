// Bluetooth UUIDs in one form: hyphenated, lower case, short forms widened to the base UUID.
const BASE_SUFFIX = '-0000-1000-8000-00805f9b34fb';

export function normalizeUuid(uuid: string): string {
  const text = uuid.trim().toLowerCase().replace(/^0x/, '');
  if (/^[0-9a-f]{4}$/.test(text)) return `0000${text}${BASE_SUFFIX}`;
  if (/^[0-9a-f]{8}$/.test(text)) return `${text}${BASE_SUFFIX}`;
  return text;
}

/** The sensor's vendor service, its ECG characteristic, Heart Rate and Battery. */
export const SENSOR_SERVICE = normalizeUuid('ec00');
export const ECG_CHARACTERISTIC = normalizeUuid('ec09');
export const HEART_RATE_SERVICE = normalizeUuid('180d');
export const BATTERY_SERVICE = normalizeUuid('180f');
