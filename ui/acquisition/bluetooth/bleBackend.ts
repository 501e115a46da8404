// The interface's single door to Bluetooth LE: the plug-in inside the desktop shell,
// Web Bluetooth in a plain browser, chosen on every call.
import { invoke } from '../../frame/bridge';
import { getPlatform } from '../../frame/platform/platformInfo';
import { findAddressByName } from './findAddressByName';
import { DEFAULT_SCAN_TIMEOUT_MS, GattwayBindings } from './gattwayBindings';
import { BleUnsupportedError, type BleDevice, type Bytes, type Service } from './records';
import { WebBluetoothAdapter } from './webBluetoothAdapter';

/** The browser implementation's state lives as long as the page. */
export const webBluetooth = new WebBluetoothAdapter();

const inBrowser = () => getPlatform() === 'web';

async function ensureBluetooth(): Promise<void> {
  if (inBrowser()) {
    if (!webBluetooth.isSupported()) throw new BleUnsupportedError();
    return;
  }
  // The command creates the plug-in's handler once and answers null afterwards.
  await invoke('init_bluetooth');
}

export const BleBackend = {
  ensureBluetooth,

  findAddressByName(name: string, timeout: number = DEFAULT_SCAN_TIMEOUT_MS): Promise<string | null> {
    if (inBrowser()) return webBluetooth.pickByName(name);
    return findAddressByName({ ensureBluetooth, bindings: GattwayBindings }, name, timeout);
  },

  startScan(onDevices: (devices: BleDevice[]) => void, timeout?: number | string, namePrefix?: string): Promise<void> {
    if (inBrowser()) return webBluetooth.startScan(onDevices, Number(timeout), namePrefix);
    // The plug-in filters nothing by name and never reports iBeacons here.
    return GattwayBindings.startScan(onDevices, Number(timeout));
  },

  stopScan: (): Promise<void> => (inBrowser() ? webBluetooth.stopScan() : GattwayBindings.stopScan()),

  getScanningUpdates: (callback: (scanning: boolean) => void): Promise<void> =>
    inBrowser() ? webBluetooth.getScanningUpdates(callback) : GattwayBindings.getScanningUpdates(callback),

  connect: (address: string, onDisconnect?: () => void): Promise<void> =>
    inBrowser() ? webBluetooth.connect(address, onDisconnect) : GattwayBindings.connect(address, onDisconnect),

  disconnect: (): Promise<void> => (inBrowser() ? webBluetooth.disconnect() : GattwayBindings.disconnect()),

  read: (characteristic: string): Promise<Bytes> =>
    inBrowser() ? webBluetooth.read(characteristic) : GattwayBindings.read(characteristic),

  subscribe: (characteristic: string, onData: (data: Bytes) => void): Promise<void> =>
    inBrowser() ? webBluetooth.subscribe(characteristic, onData) : GattwayBindings.subscribe(characteristic, onData),

  unsubscribe: (characteristic: string): Promise<void> =>
    inBrowser() ? webBluetooth.unsubscribe(characteristic) : GattwayBindings.unsubscribe(characteristic),

  listServices: (address: string): Promise<Service[]> =>
    inBrowser() ? webBluetooth.listServices(address) : GattwayBindings.listServices(address),
} as const;

export type BleBackendApi = typeof BleBackend;
