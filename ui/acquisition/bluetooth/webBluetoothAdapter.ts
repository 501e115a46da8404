// The Bluetooth operations over the browser's Web Bluetooth API and its device picker,
// for the interface outside the desktop shell.
import { BleUnsupportedError, type BleDevice, type Bytes, type Service } from './records';
import { BATTERY_SERVICE, ECG_CHARACTERISTIC, HEART_RATE_SERVICE, SENSOR_SERVICE, normalizeUuid } from './uuid';
import type {
  BluetoothDevice,
  BluetoothLEScanFilter,
  BluetoothRemoteGATTCharacteristic,
  WebBluetooth,
} from './webBluetoothTypes';

export const PICKER_BLOCKED_TEXT = 'The browser blocked the device picker. Tap Connect again.';
export const DEVICE_UNAVAILABLE_TEXT = 'This device is not available. Scan and pick it again.';
export const NOT_CONNECTED_TEXT = 'No Bluetooth device is connected.';
export const UNKNOWN_DEVICE_NAME = 'Unknown device';
export const characteristicNotFoundText = (uuid: string) => `Characteristic ${uuid} not found on the device.`;
export const notSubscribedText = (uuid: string) => `Not subscribed to ${uuid}.`;

const OPTIONAL_SERVICES = [SENSOR_SERVICE, ECG_CHARACTERISTIC, HEART_RATE_SERVICE, BATTERY_SERVICE];
const DEFAULT_FILTERS: BluetoothLEScanFilter[] = [
  { services: [SENSOR_SERVICE] },
  { services: [ECG_CHARACTERISTIC] },
  { services: [HEART_RATE_SERVICE] },
  { namePrefix: 'JQX' },
];

type ValueListener = (event: Event) => void;

interface Subscription {
  characteristic: BluetoothRemoteGATTCharacteristic;
  listener: ValueListener;
}

interface Connection {
  device: BluetoothDevice;
  dropHandler: () => void;
  services: Service[];
  characteristics: Map<string, BluetoothRemoteGATTCharacteristic>;
}

/** Where the adapter finds the browser's API; the page's navigator unless a test gives another. */
export interface BrowserBluetooth {
  bluetooth(): WebBluetooth | undefined;
  /** The user-activation flag; undefined when the browser does not report it. */
  userActive(): boolean | undefined;
}

const pageBrowser: BrowserBluetooth = {
  bluetooth: () =>
    typeof navigator === 'undefined' ? undefined : (navigator as Navigator & { bluetooth?: WebBluetooth }).bluetooth,
  userActive: () =>
    typeof navigator === 'undefined'
      ? undefined
      : (navigator as Navigator & { userActivation?: { isActive: boolean } }).userActivation?.isActive,
};

function bytesOf(view: DataView | null | undefined): Bytes {
  if (!view) return [];
  return Array.from(new Uint8Array(view.buffer, view.byteOffset, view.byteLength));
}

/** The picker closed without a choice; any other failure is a real one. */
function isPickerClosed(error: unknown): boolean {
  return typeof error === 'object' && error !== null && (error as { name?: unknown }).name === 'NotFoundError';
}

export class WebBluetoothAdapter {
  private readonly devices = new Map<string, BluetoothDevice>();
  private readonly subscriptions = new Map<string, Subscription>();
  private readonly scanningListeners = new Set<(scanning: boolean) => void>();
  private connection: Connection | null = null;

  constructor(private readonly browser: BrowserBluetooth = pageBrowser) {}

  isSupported(): boolean {
    return this.browser.bluetooth() !== undefined;
  }

  async getScanningUpdates(callback: (scanning: boolean) => void): Promise<void> {
    this.scanningListeners.add(callback);
  }

  /** Opens the picker (inside a user gesture only) and reports the chosen device; the timeout is not used. */
  async startScan(onDevices: (devices: BleDevice[]) => void, _timeout?: number, namePrefix?: string): Promise<void> {
    const bluetooth = this.requireBluetooth();
    if (!this.hasUserGesture()) return;
    const prefix = namePrefix?.trim() ?? '';
    const filters = prefix !== '' ? [{ namePrefix: prefix }] : DEFAULT_FILTERS;
    const device = await this.pick(bluetooth, filters);
    if (!device) return;
    onDevices([
      {
        address: device.id,
        name: device.name || UNKNOWN_DEVICE_NAME,
        rssi: 0,
        isConnected: device.gatt?.connected ?? false,
        isBonded: false,
        services: [],
        manufacturerData: {},
        serviceData: {},
      },
    ]);
  }

  /** Opens the picker filtered on the exact name; the chosen device's id, or null when closed. */
  async pickByName(name: string): Promise<string | null> {
    const bluetooth = this.requireBluetooth();
    if (!this.hasUserGesture()) throw new Error(PICKER_BLOCKED_TEXT);
    const device = await this.pick(bluetooth, [{ name }]);
    return device ? device.id : null;
  }

  /** Scanning is the picker itself, which closes on its own. */
  async stopScan(): Promise<void> {}

  async connect(id: string, onDrop?: () => void): Promise<void> {
    const device = this.devices.get(id);
    const gatt = device?.gatt;
    if (!device || !gatt) throw new Error(DEVICE_UNAVAILABLE_TEXT);
    const previous = this.connection;
    if (previous) {
      this.tearDown();
      previous.device.gatt?.disconnect();
    }

    try {
      const server = await gatt.connect();
      const services: Service[] = [];
      const characteristics = new Map<string, BluetoothRemoteGATTCharacteristic>();
      for (const service of await server.getPrimaryServices()) {
        const children = await service.getCharacteristics();
        for (const characteristic of children) characteristics.set(normalizeUuid(characteristic.uuid), characteristic);
        services.push({
          uuid: normalizeUuid(service.uuid),
          characteristics: children.map((c) => ({ uuid: normalizeUuid(c.uuid) })),
        });
      }
      const dropHandler = () => {
        this.tearDown();
        onDrop?.();
      };
      device.addEventListener('gattserverdisconnected', dropHandler);
      this.connection = { device, dropHandler, services, characteristics };
    } catch (error) {
      // A half-made link would stay open with nobody holding it.
      gatt.disconnect();
      throw error;
    }
  }

  async disconnect(): Promise<void> {
    const current = this.connection;
    if (!current) return;
    this.tearDown();
    current.device.gatt?.disconnect();
  }

  async read(uuid: string): Promise<Bytes> {
    return bytesOf(await this.characteristic(uuid).readValue());
  }

  async subscribe(uuid: string, onData: (data: Bytes) => void): Promise<void> {
    const characteristic = this.characteristic(uuid);
    const key = normalizeUuid(uuid);
    if (this.subscriptions.has(key)) await this.unsubscribe(uuid);
    const listener: ValueListener = (event) => {
      const target = event.target as BluetoothRemoteGATTCharacteristic | null;
      onData(bytesOf(target?.value ?? characteristic.value));
    };
    characteristic.addEventListener('characteristicvaluechanged', listener);
    try {
      await characteristic.startNotifications();
    } catch (error) {
      characteristic.removeEventListener('characteristicvaluechanged', listener);
      throw error;
    }
    this.subscriptions.set(key, { characteristic, listener });
  }

  async unsubscribe(uuid: string): Promise<void> {
    const key = normalizeUuid(uuid);
    const subscription = this.subscriptions.get(key);
    if (!subscription) throw new Error(notSubscribedText(uuid));
    subscription.characteristic.removeEventListener('characteristicvaluechanged', subscription.listener);
    this.subscriptions.delete(key);
    try {
      await subscription.characteristic.stopNotifications();
    } catch {
      // The listener is gone already; a link that is going away may refuse this.
    }
  }

  /** The connected device's services, whatever address is given. */
  async listServices(_address?: string): Promise<Service[]> {
    return this.connection ? this.connection.services : [];
  }

  private requireBluetooth(): WebBluetooth {
    const bluetooth = this.browser.bluetooth();
    if (!bluetooth) throw new BleUnsupportedError();
    return bluetooth;
  }

  private hasUserGesture(): boolean {
    return this.browser.userActive() ?? true;
  }

  private tellScanning(scanning: boolean): void {
    for (const listener of [...this.scanningListeners]) listener(scanning);
  }

  private async pick(bluetooth: WebBluetooth, filters: BluetoothLEScanFilter[]): Promise<BluetoothDevice | null> {
    this.tellScanning(true);
    try {
      const device = await bluetooth.requestDevice({ filters, optionalServices: OPTIONAL_SERVICES });
      this.devices.set(device.id, device);
      return device;
    } catch (error) {
      if (isPickerClosed(error)) return null;
      throw error;
    } finally {
      this.tellScanning(false);
    }
  }

  private characteristic(uuid: string): BluetoothRemoteGATTCharacteristic {
    if (!this.connection) throw new Error(NOT_CONNECTED_TEXT);
    const found = this.connection.characteristics.get(normalizeUuid(uuid));
    if (!found) throw new Error(characteristicNotFoundText(uuid));
    return found;
  }

  private tearDown(): void {
    const current = this.connection;
    if (!current) return;
    current.device.removeEventListener('gattserverdisconnected', current.dropHandler);
    for (const { characteristic, listener } of this.subscriptions.values()) {
      characteristic.removeEventListener('characteristicvaluechanged', listener);
    }
    this.subscriptions.clear();
    this.connection = null;
  }
}
