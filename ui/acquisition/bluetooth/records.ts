// The Bluetooth LE plug-in's records as the page receives them.

/** One discovered device; lists arrive sorted by address. */
export interface BleDevice {
  address: string;
  name: string;
  isConnected: boolean;
  isBonded: boolean;
  /** Company id (decimal text) to bytes. */
  manufacturerData: Record<string, number[]>;
  /** Service UUID to bytes. */
  serviceData: Record<string, number[]>;
  services: string[];
  rssi: number | null;
  txPowerLevel?: number | null;
}

export interface Characteristic {
  uuid: string;
  /** Filled by the plug-in; the browser implementation reports only `uuid`. */
  descriptors?: string[];
  /** The eight GATT property bits. */
  properties?: number;
}

export interface Service {
  uuid: string;
  characteristics: Characteristic[];
}

export type WriteType = 'withResponse' | 'withoutResponse';
export type AdapterState = 'Unknown' | 'Off' | 'On';

export type Bytes = number[];

export const BLE_UNSUPPORTED_TEXT = "This browser can't connect to Bluetooth devices. Use Chrome or Edge.";

/** Raised by the browser implementation when the browser has no Bluetooth API. */
export class BleUnsupportedError extends Error {
  override readonly name = 'BleUnsupportedError';

  constructor() {
    super(BLE_UNSUPPORTED_TEXT);
  }
}
