import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { Provider } from 'react-redux';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastProvider } from '../../frame/kit/feedback/ToastService';
import { selectDevice, setDeviceStatus } from '../../frame/store/deviceSlice';
import type { StateStore } from '../../frame/store/stateStore';
import { installFakeBridge, type FakeBridge } from '../../frame/testing/fakeBridge';
import { createTestStore } from '../../frame/testing/pageHarness';
import type { BleDevice } from '../bluetooth/records';
import { recordScans } from '../testing/scanRecorder';
import type { ClinicDevice } from './clinicDeviceService';

const fakes = vi.hoisted(() => ({ platform: 'linux', registry: [] as unknown[], registryFails: false }));
vi.mock('../../frame/platform/layoutMode', async (importOriginal) => {
  const real = await importOriginal<typeof import('../../frame/platform/layoutMode')>();
  // The shell's platform is read once at load; each case picks its own.
  return { ...real, useLayoutMode: () => real.layoutModeFor(fakes.platform, window.innerWidth, window.innerHeight) };
});
vi.mock('./clinicDeviceService', async (importOriginal) => {
  const real = await importOriginal<typeof import('./clinicDeviceService')>();
  const listClinicDevices = async () => {
    if (fakes.registryFails) throw new Error('registry down');
    return fakes.registry;
  };
  return { ...real, ClinicDeviceService: { ...real.ClinicDeviceService, listClinicDevices } };
});

const { DevicesPage } = await import('./DevicesPage');

const HR = '0000180d-0000-1000-8000-00805f9b34fb';
const EC00 = '0000ec00-0000-1000-8000-00805f9b34fb';
const row = (address: string, name: string, services = [HR]): BleDevice => ({
  address,
  name,
  rssi: -50,
  isConnected: false,
  isBonded: false,
  services,
  manufacturerData: {},
  serviceData: {},
  txPowerLevel: null,
});

let bridge: FakeBridge & { uninstall(): void };
let store: StateStore;
let scanChannels: number[];
let cache: QueryClient;

function mount() {
  cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <Provider store={store}>
      <QueryClientProvider client={cache}>
        <ToastProvider>
          <MemoryRouter initialEntries={['/devices']}>
            <DevicesPage />
          </MemoryRouter>
        </ToastProvider>
      </QueryClientProvider>
    </Provider>,
  );
}

const shownAddresses = () => screen.queryAllByTestId('device-card').map((c) => c.dataset.address);
const lastScan = () => scanChannels[scanChannels.length - 1];

beforeEach(() => {
  window.__BLUETOOTH_INIT__ = undefined;
  fakes.platform = 'linux';
  fakes.registry = [];
  fakes.registryFails = false;
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: 1280 });
  store = createTestStore({ user: { id: 5, email: 'support@velmora.test' }, organization: { id: 10, name: 'North Clinic', role: 'owner' } });
  bridge = installFakeBridge({ platform: 'linux', bluetoothInitialized: true });
  scanChannels = recordScans(bridge);
});
afterEach(() => {
  cleanup();
  bridge.uninstall();
});

describe('DevicesPage', () => {
  it('on Linux: the desktop heading, one scan at opening, each list replacing the shown one', async () => {
    mount();
    expect(screen.getByRole('heading', { name: 'Devices' })).toBeInTheDocument();
    expect(screen.getByText('Connect and manage Bluetooth devices')).toBeInTheDocument();
    await waitFor(() => expect(scanChannels).toHaveLength(1));
    await screen.findByText('Bluetooth Devices');
    act(() => bridge.send(lastScan(), [row('AA', 'JQX600-B'), row('BB', 'JQX600-A'), row('CC', 'Band', [EC00])]));
    expect(shownAddresses()).toEqual(['BB', 'AA']);
    expect(screen.getByText('2 devices found')).toBeInTheDocument();
    act(() => bridge.send(lastScan(), [row('AA', 'JQX600-B')]));
    expect(shownAddresses()).toEqual(['AA']);
  });

  it('puts the selected sensor first while the scan has not reported it', async () => {
    store.dispatch(selectDevice({ id: 'ZZ', name: 'Zed', type: 'bluetooth' }));
    store.dispatch(setDeviceStatus('connected'));
    mount();
    await waitFor(() => expect(scanChannels).toHaveLength(1));
    await screen.findByText('Bluetooth Devices');
    expect(shownAddresses()).toEqual(['ZZ']);
    act(() => bridge.send(lastScan(), [row('AA', 'Other')]));
    expect(shownAddresses()).toEqual(['ZZ', 'AA']);
    act(() => bridge.send(lastScan(), [row('AA', 'Other'), row('ZZ', 'Zed')]));
    expect(shownAddresses()).toEqual(['AA', 'ZZ']);
  });

  it('"Scan" clears the list and scans again with the search text', async () => {
    mount();
    await waitFor(() => expect(scanChannels).toHaveLength(1));
    await screen.findByText('Bluetooth Devices');
    act(() => bridge.send(lastScan(), [row('AA', 'JQX600-B')]));
    fireEvent.change(screen.getByPlaceholderText('Search by name, then press Enter or Scan'), { target: { value: 'JQX' } });
    fireEvent.click(screen.getByRole('button', { name: 'Scan' }));
    expect(shownAddresses()).toEqual([]);
    await waitFor(() => expect(scanChannels).toHaveLength(2));
  });

  it('with a registry the clinic panel replaces the nearby list', async () => {
    fakes.registry = [{ id: 5, identifier: 'JQX600-Mock', lease: null } satisfies ClinicDevice];
    mount();
    expect(await screen.findByText('1 device in North Clinic')).toBeInTheDocument();
    expect(screen.queryByText('Bluetooth Devices')).toBeNull();
  });

  it('scans once per opening, also with a registry; the registry turning to failure and back scans nothing more', async () => {
    fakes.registry = [{ id: 5, identifier: 'JQX600-Mock', lease: null } satisfies ClinicDevice];
    mount();
    expect(await screen.findByText('1 device in North Clinic')).toBeInTheDocument();
    await waitFor(() => expect(scanChannels).toHaveLength(1));
    act(() => bridge.send(lastScan(), [row('AA', 'JQX600-B')]));
    for (const fails of [true, false, true]) {
      fakes.registryFails = fails;
      await act(() => cache.invalidateQueries());
      await screen.findByText(fails ? 'Bluetooth Devices' : '1 device in North Clinic');
    }
    // The nearby list drawn again keeps what the opening's scan found, and no new scan starts.
    expect(shownAddresses()).toEqual(['AA']);
    expect(scanChannels).toHaveLength(1);
  });

  it('leaving the page stops its scan', async () => {
    mount();
    await waitFor(() => expect(scanChannels).toHaveLength(1));
    const stops = bridge.callsOf('plugin:gattway|stop_scan').length;
    cleanup();
    await waitFor(() => expect(bridge.callsOf('plugin:gattway|stop_scan').length).toBe(stops + 1));
  });

  it('off the desktop: the page header "Devices" with "Manage your connected devices"', async () => {
    fakes.platform = 'android';
    Object.defineProperty(window, 'innerWidth', { configurable: true, value: 390 });
    mount();
    expect(screen.getByText('Manage your connected devices')).toBeInTheDocument();
    expect(screen.queryByText('Connect and manage Bluetooth devices')).toBeNull();
    expect(screen.getByText('Devices')).toBeInTheDocument();
  });
});
