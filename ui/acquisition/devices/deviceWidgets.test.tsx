import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { selectDevice, setDeviceStatus } from '../../frame/store/deviceSlice';
import type { StateStore } from '../../frame/store/stateStore';
import { channelIdOf, installFakeBridge, type FakeBridge } from '../../frame/testing/fakeBridge';
import { createTestStore, shownToasts, withPage } from '../../frame/testing/pageHarness';
import type { BleDevice } from '../bluetooth/records';
import type { LinkDevice } from '../bluetooth/sensorProfile';
import { BluetoothDevicesDialog } from './BluetoothDevicesDialog';
import { DeviceCard } from './DeviceCard';
import { DeviceStatusChip } from './DeviceStatusChip';
import { matchesSearch } from './matchesSearch';
import { NearbyDeviceList } from './NearbyDeviceList';
import { isPrivilegedEmail } from './privilegedStaff';

const HR = '0000180d-0000-1000-8000-00805f9b34fb';
const row = (address: string, name: string): LinkDevice => ({
  address,
  name,
  rssi: -50,
  isConnected: false,
  isBonded: false,
  services: [HR],
  manufacturerData: {},
  serviceData: {},
  type: 'bluetooth',
});

let bridge: FakeBridge & { uninstall(): void };
let store: StateStore;
let scanChannel: number | undefined;

beforeEach(() => {
  window.__BLUETOOTH_INIT__ = undefined;
  store = createTestStore({ user: { id: 5, email: 'ann@clinic.test' } });
  bridge = installFakeBridge({ platform: 'linux', bluetoothInitialized: true });
  scanChannel = undefined;
  bridge
    .on('plugin:gattway|scan', (args) => {
      scanChannel = channelIdOf(args.onDevices);
      return null;
    })
    .on('plugin:gattway|stop_scan', () => null)
    .on('plugin:gattway|scanning_state', () => null)
    .on('plugin:gattway|disconnect', () => null)
    .on('plugin:gattway|recv', () => [55]);
});
afterEach(() => {
  cleanup();
  bridge.uninstall();
  vi.useRealTimers();
});

const mount = (ui: React.ReactElement) => render(ui, { wrapper: withPage(store) });
const cmds = (name: string) => bridge.callsOf(`plugin:gattway|${name}`).length;

describe('rules', () => {
  it.each<[string, (string | undefined)[], boolean]>([
    ['', ['anything'], true],
    ['  jqx ', ['JQX600-1'], true],
    ['jqx', ['', undefined, 'AA:JQX'], true],
    ['jqx', ['Other', 'AA:BB'], false],
  ])('matchesSearch(%j, %j) is %s', (query, fields, expected) => {
    expect(matchesSearch(query, ...fields)).toBe(expected);
  });

  it('privileged staff are matched on the trimmed, lower-cased e-mail', () => {
    expect(isPrivilegedEmail('  Staff@Velmora.test ', ['staff@velmora.test'])).toBe(true);
    expect(isPrivilegedEmail('ann@clinic.test', ['staff@velmora.test'])).toBe(false);
  });
});

describe('DeviceCard and NearbyDeviceList', () => {
  it('names an unnamed device "ZiduZivo Reravez"', () => {
    mount(<DeviceCard device={row('AA', '')} connected={false} />);
    expect(screen.getByText('ZiduZivo Reravez')).toBeInTheDocument();
  });

  it('a failed connect leaves no device, the status "error" and the text in a toast', async () => {
    bridge.on('plugin:gattway|connect', () => {
      throw 'Unknown error during connect';
    });
    mount(<DeviceCard device={row('AA', 'Sensor')} connected={false} />);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Connect' })));
    expect(store.getState().device).toMatchObject({ device: null, status: 'error' });
    expect(shownToasts()).toEqual([{ title: 'Error', message: 'Unknown error during connect' }]);
  });

  it('a connected card disconnects: the device is cleared at once', async () => {
    store.dispatch(selectDevice({ id: 'AA', name: 'Sensor', type: 'bluetooth' }));
    store.dispatch(setDeviceStatus('connected'));
    mount(<DeviceCard device={row('AA', 'Sensor')} connected />);
    expect(screen.getByText('Connected')).toBeInTheDocument();
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Disconnect' })));
    expect(store.getState().device).toMatchObject({ device: null, status: 'disconnected' });
    expect(cmds('disconnect')).toBe(1);
  });

  it.each<[LinkDevice[], boolean, string]>([
    [[row('AA', 'One')], false, '1 device found'],
    [[row('AA', 'One'), row('BB', 'Two')], false, '2 devices found'],
    [[], false, '0 devices found'],
  ])('counts %j', (devices, scanning, subtitle) => {
    mount(<NearbyDeviceList title="Bluetooth Devices" devices={devices} scanning={scanning} onScanClicked={vi.fn()} />);
    expect(screen.getByText(subtitle)).toBeInTheDocument();
    if (devices.length === 0) {
      expect(screen.getByText('No Devices Found')).toBeInTheDocument();
      expect(screen.getByText('Click scan to search for available bluetooth devices')).toBeInTheDocument();
    }
  });
});

describe('BluetoothDevicesDialog', () => {
  it('lists the connected sensor first before the scan reports it, and once after', async () => {
    store.dispatch(selectDevice({ id: 'BB', name: 'Mine', type: 'bluetooth' }));
    mount(<BluetoothDevicesDialog open onClose={vi.fn()} />);
    await vi.waitFor(() => expect(scanChannel).toBeDefined());
    expect(screen.getAllByTestId('device-card').map((c) => c.dataset.address)).toEqual(['BB']);
    const scanned: BleDevice[] = [row('CC', 'Another'), row('BB', 'Mine')];
    act(() => bridge.send(scanChannel as number, scanned));
    expect(screen.getAllByTestId('device-card').map((c) => c.dataset.address)).toEqual(['BB', 'CC']);
  });

  it('closing two seconds into its scan stops the scan', async () => {
    vi.useFakeTimers();
    const view = mount(<BluetoothDevicesDialog open onClose={vi.fn()} />);
    await act(() => vi.advanceTimersByTimeAsync(2000));
    expect(cmds('scan')).toBe(1);
    view.rerender(<BluetoothDevicesDialog open={false} onClose={vi.fn()} />);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(cmds('stop_scan')).toBe(1);
  });
});

describe('DeviceStatusChip', () => {
  it('paints the pill in the status colour with alpha 35', () => {
    mount(<DeviceStatusChip status="connected" deviceType="bluetooth" parts="status" />);
    const pill = screen.getByText('Connected');
    expect(pill.style.color).toBe('rgb(52, 199, 89)');
    // #34C759 with the alpha byte 0x35 (53 / 255).
    expect(pill.style.background).toMatch(/rgba\(52, 199, 89, 0\.2\d*\)/);
    expect(screen.queryByText('BLE')).toBeNull();
  });

  it('in "status" mode never reads the battery', async () => {
    vi.useFakeTimers();
    store.dispatch(selectDevice({ id: 'AA', name: 'Sensor', type: 'bluetooth' }));
    mount(<DeviceStatusChip status="connected" deviceType="bluetooth" parts="status" />);
    await act(() => vi.advanceTimersByTimeAsync(61_000));
    expect(cmds('recv')).toBe(0);
  });

  it('a connected Bluetooth chip without a level reads at once, then every 30 s', async () => {
    vi.useFakeTimers();
    store.dispatch(selectDevice({ id: 'AA', name: 'Sensor', type: 'bluetooth' }));
    mount(<DeviceStatusChip status="connected" deviceType="bluetooth" />);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(cmds('recv')).toBe(1);
    expect(screen.getByText('55%')).toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(29_999));
    expect(cmds('recv')).toBe(1);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(cmds('recv')).toBe(2);
  });
});
