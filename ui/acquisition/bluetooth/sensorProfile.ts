// What makes a scanned device our sensor, its characteristics, the demo sensor and the link's texts.
import type { BleDevice } from './records';

export const ECG_CHARACTERISTIC = '0000ec09-0000-1000-8000-00805f9b34fb';
export const BATTERY_LEVEL_CHARACTERISTIC = '00002a19-0000-1000-8000-00805f9b34fb';

/** A scanned device tagged with its kind, as the device widgets list it. */
export type LinkDevice = BleDevice & { type: 'bluetooth' };

export const DEMO_USER_IDS: readonly number[] = [70, 71, 120];
export const DEMO_ADDRESS = 'JQ:X6:00:DE:M0:01';
export const DEMO_BATTERY_LEVEL = 87;
export const DEMO_SENSOR_LOCATION = 'Chest';
export const UNKNOWN_SENSOR_LOCATION = 'Unknown';

export const demoDevice = (): LinkDevice => ({
  address: DEMO_ADDRESS,
  name: 'JQX600-Velmora',
  rssi: -52,
  isConnected: false,
  isBonded: true,
  services: ['0000ec00-0000-1000-8000-00805f9b34fb', '0000180d-0000-1000-8000-00805f9b34fb'],
  manufacturerData: {},
  serviceData: {},
  type: 'bluetooth',
});

export const LinkTexts = {
  permissionNeeded: 'Bluetooth permission is required to scan for devices.',
  noDevice: 'No device connected',
  characteristicMissing: 'VelmorA characteristic not found, trying standard heart rate characteristic...',
  notificationsFailed: 'Failed to start notifications: Error: No compatible heart rate characteristic found',
} as const;

export function isDemoUser(userId: number | null | undefined): boolean {
  return typeof userId === 'number' && DEMO_USER_IDS.includes(userId);
}

/** In the shell only the Heart Rate service or the ECG characteristic's family qualify; the browser's picker already chose. */
export function isCandidate(device: BleDevice, platform: string): boolean {
  if (platform === 'web') return true;
  return (device.services ?? []).some((uuid) => {
    const lower = uuid.toLowerCase();
    return lower.includes('180d') || lower.includes('ec09');
  });
}

/** Tags, filters and sorts one list as the plug-in sent it. */
export function candidateList(devices: BleDevice[], platform: string): LinkDevice[] {
  return devices
    .map((device): LinkDevice => ({ ...device, type: 'bluetooth' }))
    .filter((device) => isCandidate(device, platform))
    .sort((a, b) => (a.name ?? '').localeCompare(b.name ?? ''));
}

/** The text of a failure: its message, or itself when it is a plain text. */
export function failureText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
