// One page operation per command of the Bluetooth LE plug-in ("plugin:gattway|…"),
// with the channels the plug-in streams into. Rejections are the plug-in's plain texts.
import { Channel, invoke } from '../../frame/bridge';
import type { AdapterState, BleDevice, Bytes, Service, WriteType } from './records';

export const DEFAULT_SCAN_TIMEOUT_MS = 10_000;

const command = (name: string) => `plugin:gattway|${name}`;

/** The scan length sent: the given value, or the default for 0, nothing or not a number. */
export function scanTimeout(timeout: number | undefined): number {
  return typeof timeout !== 'number' || Number.isNaN(timeout) || timeout === 0 ? DEFAULT_SCAN_TIMEOUT_MS : timeout;
}

/** Leaves out the members whose value is undefined (absent optionals). */
function present(args: Record<string, unknown>): Record<string, unknown> {
  return Object.fromEntries(Object.entries(args).filter(([, value]) => value !== undefined));
}

function call<T>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  return invoke<T>(command(name), present(args));
}

export const GattwayBindings = {
  getAdapterState: () => call<AdapterState>('get_adapter_state'),

  startScan: (onDevices: (devices: BleDevice[]) => void, timeout?: number, allowIbeacons = false) =>
    call<void>('scan', { timeout: scanTimeout(timeout), onDevices: new Channel(onDevices), allowIbeacons }),

  stopScan: () => call<void>('stop_scan'),

  checkPermissions: (askIfDenied = true) => call<boolean>('check_permissions', { askIfDenied }),

  getConnectionUpdates: (callback: (connected: boolean) => void) =>
    call<void>('connection_state', { update: new Channel(callback) }),

  getScanningUpdates: (callback: (scanning: boolean) => void) =>
    call<void>('scanning_state', { update: new Channel(callback) }),

  disconnect: () => call<void>('disconnect'),

  /** The plug-in needs the channel; without a callback its messages are dropped. */
  connect: (address: string, onDisconnect?: () => void, allowIbeacons = false) =>
    call<void>('connect', { address, onDisconnect: new Channel<null>(() => onDisconnect?.()), allowIbeacons }),

  send: (characteristic: string, data: Bytes, writeType: WriteType = 'withResponse', service?: string) =>
    call<void>('send', { characteristic, data, writeType, service }),

  sendString: (characteristic: string, data: string, writeType: WriteType = 'withResponse', service?: string) =>
    call<void>('send_string', { characteristic, data, writeType, service }),

  read: (characteristic: string, service?: string) => call<Bytes>('recv', { characteristic, service }),

  readString: (characteristic: string, service?: string) => call<string>('recv_string', { characteristic, service }),

  unsubscribe: (characteristic: string) => call<void>('unsubscribe', { characteristic }),

  subscribe: (characteristic: string, onData: (data: Bytes) => void) =>
    call<void>('subscribe', { characteristic, onData: new Channel(onData) }),

  subscribeString: (characteristic: string, onData: (data: string) => void) =>
    call<void>('subscribe_string', { characteristic, onData: new Channel(onData) }),

  listServices: (address: string) => call<Service[]>('list_services', { address }),
} as const;

export type GattwayBindingsApi = typeof GattwayBindings;
