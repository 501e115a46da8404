import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { selectDevice } from '../../frame/store/deviceSlice';
import type { StateStore } from '../../frame/store/stateStore';
import { channelIdOf, installFakeBridge, type FakeBridge } from '../../frame/testing/fakeBridge';
import { createTestStore, toastMessages, withPage } from '../../frame/testing/pageHarness';
import { BleBackend } from './bleBackend';
import type { BleDevice } from './records';
import { createScanningFlagHub } from './scanningFlag';
import { DEMO_ADDRESS, LinkTexts, type LinkDevice } from './sensorProfile';
import { useBluetoothLink } from './useBluetoothLink';

const HR = '0000180d-0000-1000-8000-00805f9b34fb';
const ECG = '0000EC09-0000-1000-8000-00805F9B34FB';
const SENSOR_SERVICE = '0000ec00-0000-1000-8000-00805f9b34fb';

const device = (address: string, name: string, services: string[]): BleDevice => ({
  address,
  name,
  services,
  rssi: -60,
  isConnected: false,
  isBonded: false,
  manufacturerData: {},
  serviceData: {},
});

let bridge: FakeBridge & { uninstall(): void };
let store: StateStore;
let channels: Record<string, number>;

function installSensorBridge(options: { initError?: string } = {}) {
  bridge = installFakeBridge({ platform: 'linux', bluetoothInitError: options.initError });
  channels = {};
  const keep = (name: string, key: string) => (args: Record<string, unknown>) => {
    channels[name] = channelIdOf(args[key]);
    return null;
  };
  bridge
    .on('plugin:gattway|scan', keep('scan', 'onDevices'))
    .on('plugin:gattway|stop_scan', () => null)
    .on('plugin:gattway|scanning_state', keep('scanning', 'update'))
    .on('plugin:gattway|connect', keep('disconnect', 'onDisconnect'))
    .on('plugin:gattway|disconnect', () => null)
    .on('plugin:gattway|recv', () => [64])
    .on('plugin:gattway|list_services', () => [])
    .on('plugin:gattway|unsubscribe', () => null)
    .on('plugin:gattway|subscribe', keep('ecg', 'onData'));
}

const gattwayCalls = () => bridge.calls.filter((c) => c.cmd.startsWith('plugin:gattway|') || c.cmd === 'init_bluetooth').map((c) => c.cmd);

function mountLink() {
  const scanningFlag = createScanningFlagHub((cb) => BleBackend.getScanningUpdates(cb));
  return renderHook(() => useBluetoothLink({ scanningFlag }), { wrapper: withPage(store) });
}

beforeEach(() => {
  delete window.__BLUETOOTH_INIT__;
  store = createTestStore({ user: { id: 5, email: 'ann@clinic.test' } });
});
afterEach(() => {
  cleanup();
  bridge?.uninstall();
  vi.useRealTimers();
});

describe('scan', () => {
  it('keeps only sensor candidates, sorted by name, and marks the page initialised', async () => {
    installSensorBridge();
    const { result } = mountLink();
    const lists: LinkDevice[][] = [];
    await act(() => result.current.scanBluetoothDevices((list) => lists.push(list)));
    act(() =>
      bridge.send(channels.scan, [
        device('02', 'B sensor', [HR]),
        device('03', 'Only ec00', [SENSOR_SERVICE]),
        device('01', 'A sensor', [SENSOR_SERVICE, ECG]),
      ]),
    );
    expect(lists).toEqual([[expect.objectContaining({ address: '01', type: 'bluetooth' }), expect.objectContaining({ address: '02' })]]);
    expect(window.__BLUETOOTH_INIT__).toBe(true);
    expect(bridge.callsOf('plugin:gattway|scan')[0].timeout).toBe(10000);
  });

  it.each([
    ['Permission denied by the adapter', [LinkTexts.permissionNeeded]],
    ['no bluetooth adapters found', []],
  ])('a failure "%s" resolves and shows %j', async (failure, toasts) => {
    installSensorBridge({ initError: failure });
    const { result } = mountLink();
    const onDevices = vi.fn();
    await act(() => result.current.scanBluetoothDevices(onDevices));
    expect(onDevices).not.toHaveBeenCalled();
    expect(toastMessages()).toEqual(toasts);
  });

  it('registers the scanning flag once for all instances and each sees it', async () => {
    installSensorBridge();
    bridge.bluetoothInitialized = true;
    window.__BLUETOOTH_INIT__ = true;
    const scanningFlag = createScanningFlagHub((cb) => BleBackend.getScanningUpdates(cb));
    const first = renderHook(() => useBluetoothLink({ scanningFlag }), { wrapper: withPage(store) });
    const second = renderHook(() => useBluetoothLink({ scanningFlag }), { wrapper: withPage(store) });
    await waitFor(() => expect(channels.scanning).toBeDefined());
    act(() => bridge.send(channels.scanning, true));
    expect(first.result.current.scanningBluetoothDevices).toBe(true);
    expect(second.result.current.scanningBluetoothDevices).toBe(true);
    expect(bridge.callsOf('plugin:gattway|scanning_state')).toHaveLength(1);
  });
});

describe('connect and disconnect', () => {
  it('disconnects another selected device first, then connects and reads the battery', async () => {
    installSensorBridge();
    bridge.bluetoothInitialized = true;
    store.dispatch(selectDevice({ id: 'AA', name: 'Old', type: 'bluetooth' }));
    const { result } = mountLink();
    await act(() => result.current.connectBluetoothDevice('BB'));
    expect(gattwayCalls()).toEqual(['plugin:gattway|disconnect', 'plugin:gattway|connect', 'plugin:gattway|recv']);
    expect(bridge.callsOf('plugin:gattway|recv')[0].characteristic).toBe('00002a19-0000-1000-8000-00805f9b34fb');
    expect(result.current).toMatchObject({ connected: true, isVelmoraPulse: true, batteryLevel: 64 });
  });

  it('a link loss clears the selected device and this instance\'s flags', async () => {
    installSensorBridge();
    bridge.bluetoothInitialized = true;
    store.dispatch(selectDevice({ id: 'BB', name: 'Sensor', type: 'bluetooth' }));
    const { result } = mountLink();
    await act(() => result.current.connectBluetoothDevice('BB'));
    expect(gattwayCalls()).not.toContain('plugin:gattway|disconnect');
    act(() => bridge.send(channels.disconnect, null));
    expect(store.getState().device.device).toBeNull();
    expect(result.current.connected).toBe(false);
  });

  it('a failed connect rejects with the plug-in text', async () => {
    installSensorBridge();
    bridge.bluetoothInitialized = true;
    bridge.on('plugin:gattway|connect', () => {
      throw 'Unknown error during connect';
    });
    const { result } = mountLink();
    await expect(result.current.connectBluetoothDevice('BB')).rejects.toThrow('Unknown error during connect');
  });
});

describe('notifications', () => {
  it('without a selected device reports "No device connected" and starts nothing', async () => {
    installSensorBridge();
    const { result } = mountLink();
    const onError = vi.fn();
    await act(() => result.current.startHeartRateNotifications(vi.fn(), onError));
    expect(onError).toHaveBeenCalledWith('No device connected');
    expect(gattwayCalls()).toEqual([]);
  });

  it('hands each notification to the latest callback; a failed subscription toasts and reports', async () => {
    installSensorBridge();
    bridge.bluetoothInitialized = true;
    store.dispatch(selectDevice({ id: 'BB', name: 'Sensor', type: 'bluetooth' }));
    const { result } = mountLink();
    const onData = vi.fn();
    await act(() => result.current.startHeartRateNotifications(onData, vi.fn()));
    act(() => bridge.send(channels.ecg, [0xa2, 5, 0, 1, 0xa8]));
    expect(onData).toHaveBeenCalledWith([0xa2, 5, 0, 1, 0xa8]);
    expect(result.current.isReceivingData).toBe(true);

    bridge.on('plugin:gattway|subscribe', () => {
      throw 'Characteristic 0000ec09-0000-1000-8000-00805f9b34fb not available';
    });
    const onError = vi.fn();
    await act(() => result.current.startHeartRateNotifications(vi.fn(), onError));
    expect(onError).toHaveBeenCalledWith('Failed to start notifications: Error: No compatible heart rate characteristic found');
    expect(toastMessages()).toEqual(['VelmorA characteristic not found, trying standard heart rate characteristic...']);
    expect(result.current.isReceivingData).toBe(false);
  });
});

describe('demo accounts', () => {
  it.each([70, 71, 120])('user %i gets the demo sensor, battery 87, "Chest" and its packets without a plug-in call', async (id) => {
    installSensorBridge();
    store = createTestStore({ user: { id, email: 'demo@velmora.test' } });
    vi.useFakeTimers();
    const { result } = mountLink();
    const lists: LinkDevice[][] = [];
    await act(() => result.current.scanBluetoothDevices((list) => lists.push(list)));
    expect(lists).toEqual([[expect.objectContaining({ address: DEMO_ADDRESS, name: 'JQX600-Velmora', rssi: -52, isBonded: true })]]);
    await act(() => result.current.connectBluetoothDevice(DEMO_ADDRESS));
    expect(result.current).toMatchObject({ connected: true, batteryLevel: 87, sensorLocation: 'Chest' });

    store.dispatch(selectDevice({ id: DEMO_ADDRESS, name: 'JQX600-Velmora', type: 'bluetooth' }));
    const packets: number[] = [];
    await act(() => result.current.startHeartRateNotifications((p) => packets.push(p[1]), vi.fn()));
    act(() => vi.advanceTimersByTime(40));
    expect(packets).toEqual([2 * 10 + 3]);
    expect(await result.current.readBatteryLevel()).toBe(87);
    await act(() => result.current.disconnectBluetoothDevice());
    act(() => vi.advanceTimersByTime(400));
    expect(packets).toHaveLength(1);
    expect(result.current).toMatchObject({ connected: false, batteryLevel: null, sensorLocation: 'Unknown' });
    expect(bridge.calls).toEqual([]);
  });
});
