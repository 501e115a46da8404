import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { Provider } from 'react-redux';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../frame/api/apiError';
import { ToastProvider } from '../../frame/kit/feedback/ToastService';
import { selectDevice, setDeviceStatus } from '../../frame/store/deviceSlice';
import { setShowAllNearbyDevices } from '../../frame/store/sessionSlice';
import type { StateStore } from '../../frame/store/stateStore';
import { createTestStore, toastMessages } from '../../frame/testing/pageHarness';
import type { ClinicDevice, ClinicDeviceServiceApi } from './clinicDeviceService';

const link = vi.hoisted(() => ({
  connectBluetoothDevice: vi.fn(),
  disconnectBluetoothDevice: vi.fn(),
  findAddressByName: vi.fn(),
}));
vi.mock('../bluetooth/useBluetoothLink', () => ({ useBluetoothLink: () => link }));
vi.mock('../bluetooth/bleBackend', () => ({ BleBackend: { findAddressByName: link.findAddressByName } }));

const { ClinicDevicePanel } = await import('./ClinicDevicePanel');

const MOCK: ClinicDevice = { id: 5, identifier: 'JQX600-Mock', lease: null };
const HELD: ClinicDevice = { id: 6, identifier: 'JQX600-Front', lease: { mine: false, userName: 'Bo Chen', station: 'Front desk' } };
const PLAIN: ClinicDevice = { id: 7, identifier: 'Other-Strap', lease: { mine: false, userName: 'Cy Diaz', station: null } };

let store: StateStore;
let queryClient: QueryClient;
let registry: ClinicDevice[] | Error;
let service: { [K in keyof ClinicDeviceServiceApi]: ReturnType<typeof vi.fn> };

function mount() {
  render(
    <Provider store={store}>
      <QueryClientProvider client={queryClient}>
        <ToastProvider>
          <ClinicDevicePanel fallback={<div data-testid="fallback">nearby list</div>} service={service as unknown as ClinicDeviceServiceApi} />
        </ToastProvider>
      </QueryClientProvider>
    </Provider>,
  );
}

const flush = () => act(() => vi.advanceTimersByTimeAsync(0));
const reads = () => service.listClinicDevices.mock.calls.length;
const card = (identifier: string) => screen.getAllByTestId('clinic-device-card').find((c) => c.dataset.identifier === identifier)!;
const buttonsOf = (identifier: string) => within(card(identifier)).queryAllByRole('button').map((b) => b.textContent);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
  store = createTestStore({ user: { id: 2, email: 'mia@clinic.test', system_role: 'user' }, organization: { id: 10, name: 'North Clinic', role: 'owner' } });
  queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  registry = [MOCK, HELD, PLAIN];
  service = {
    listClinicDevices: vi.fn(async () => {
      if (registry instanceof Error) throw registry;
      return registry;
    }),
    acquireLease: vi.fn(async () => ({ token: 'tok-1' })),
    renewLease: vi.fn(async () => undefined),
    releaseLease: vi.fn(async () => undefined),
    freeDevice: vi.fn(async () => undefined),
  };
  link.connectBluetoothDevice.mockResolvedValue(true);
  link.disconnectBluetoothDevice.mockResolvedValue(true);
  link.findAddressByName.mockResolvedValue('AA-MOCK');
});
afterEach(() => {
  cleanup();
  queryClient.clear();
  vi.clearAllMocks();
  vi.useRealTimers();
});

describe('which view', () => {
  it.each<[string, () => void, boolean]>([
    ['a system administrator with every nearby device shown', () => store = createTestStore({ user: { id: 1, system_role: 'admin' }, organization: { id: 10, name: 'N' } }), false],
    ['no current organization', () => store = createTestStore({ user: { id: 2 } }), false],
    ['a registry that fails', () => (registry = new ApiError('down', { status: 503 })), true],
    ['an empty registry', () => (registry = []), true],
  ])('%s: the fallback', async (_name, arrange, requested) => {
    arrange();
    mount();
    await flush();
    expect(screen.getByTestId('fallback')).toBeInTheDocument();
    expect(screen.queryByText('Your Devices')).toBeNull();
    expect(reads() > 0).toBe(requested);
  });

  it('a system administrator who switched the nearby list off gets the registry', async () => {
    store = createTestStore({ user: { id: 1, system_role: 'admin' }, organization: { id: 10, name: 'North Clinic', role: 'admin' } });
    store.dispatch(setShowAllNearbyDevices(false));
    mount();
    await flush();
    expect(screen.getByText('3 devices in North Clinic')).toBeInTheDocument();
    expect(screen.queryByTestId('fallback')).toBeNull();
  });

  it('shows "Loading…" under the heading until the first answer', async () => {
    let answer!: (list: ClinicDevice[]) => void;
    service.listClinicDevices.mockReturnValueOnce(new Promise((r) => (answer = r)));
    mount();
    await flush();
    expect(screen.getByText('Your Devices')).toBeInTheDocument();
    expect(screen.getByText('Loading…')).toBeInTheDocument();
    await act(async () => answer([MOCK]));
    await flush();
    expect(screen.getByText('1 device in North Clinic')).toBeInTheDocument();
  });
});

describe('the registry list', () => {
  it('counts a cached list stale at once and reads it again every 10000 ms', async () => {
    queryClient.setQueryData(['devices', 10], [MOCK]);
    mount();
    expect(screen.getByText('1 device in North Clinic')).toBeInTheDocument();
    await flush();
    expect(reads()).toBe(1);
    expect(screen.getByText('3 devices in North Clinic')).toBeInTheDocument();
    await act(() => vi.advanceTimersByTimeAsync(9_999));
    expect(reads()).toBe(1);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(reads()).toBe(2);
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(reads()).toBe(3);
  });

  it('labels, dimming and buttons follow the lease and the role', async () => {
    store.dispatch(selectDevice({ id: 'AA-MOCK', name: 'JQX600-Mock', type: 'bluetooth' }));
    store.dispatch(setDeviceStatus('connected'));
    mount();
    await flush();
    expect(within(card('JQX600-Mock')).getByText('Connected')).toBeInTheDocument();
    expect(buttonsOf('JQX600-Mock')).toEqual(['Disconnect']);
    expect(within(card('JQX600-Front')).getByText('In use by Bo Chen · Front desk')).toBeInTheDocument();
    expect(card('JQX600-Front')).toHaveClass('device-card-dimmed');
    expect(buttonsOf('JQX600-Front')).toEqual(['Free device']);
    expect(within(card('Other-Strap')).getByText('In use by Cy Diaz')).toBeInTheDocument();
    expect(card('JQX600-Mock')).not.toHaveClass('device-card-dimmed');
  });

  it.each([['Owner'], ['ADMIN']])('the role "%s" as the service writes it frees devices too (roles compare in lower case)', async (role) => {
    store = createTestStore({ user: { id: 2, email: 'mia@clinic.test' }, organization: { id: 10, name: 'North Clinic', role } });
    mount();
    await flush();
    expect(buttonsOf('JQX600-Front')).toEqual(['Free device']);
  });

  it('a member sees no button on a card held elsewhere; a free card reads "Available"', async () => {
    store = createTestStore({ user: { id: 3, email: 'ned@clinic.test' }, organization: { id: 10, name: '', role: 'member' } });
    mount();
    await flush();
    expect(screen.getByText('3 devices in your clinic')).toBeInTheDocument();
    expect(buttonsOf('JQX600-Front')).toEqual([]);
    expect(within(card('JQX600-Mock')).getByText('Available')).toBeInTheDocument();
    expect(buttonsOf('JQX600-Mock')).toEqual(['Connect']);
  });

  it('every button is disabled while the device status is "connecting"', async () => {
    store.dispatch(selectDevice({ id: 'AA-X', name: 'Elsewhere', type: 'bluetooth' }));
    store.dispatch(setDeviceStatus('connecting'));
    mount();
    await flush();
    for (const button of screen.getAllByRole('button')) expect(button).toBeDisabled();
  });

  it('privileged staff search by name in any letter case; nothing left says so', async () => {
    store = createTestStore({ user: { id: 4, email: 'support@velmora.test' }, organization: { id: 10, name: 'North Clinic', role: 'member' } });
    mount();
    await flush();
    const box = screen.getByPlaceholderText('Search by name');
    fireEvent.change(box, { target: { value: 'jqx' } });
    expect(screen.getAllByTestId('clinic-device-card').map((c) => c.dataset.identifier)).toEqual(['JQX600-Mock', 'JQX600-Front']);
    fireEvent.change(box, { target: { value: '  zzz ' } });
    expect(screen.getByText('No devices match "zzz"')).toBeInTheDocument();
    expect(screen.getByText('3 devices in North Clinic')).toBeInTheDocument();
  });

  it('others get no search field', async () => {
    mount();
    await flush();
    expect(screen.queryByPlaceholderText('Search by name')).toBeNull();
  });
});

describe('actions re-read the registry', () => {
  it('a connect marks the card, leases and connects the sensor, then reads the list again', async () => {
    let found!: (address: string | null) => void;
    link.findAddressByName.mockReturnValue(new Promise((r) => (found = r)));
    mount();
    await flush();
    fireEvent.click(within(card('JQX600-Mock')).getByRole('button', { name: 'Connect' }));
    await flush();
    expect(buttonsOf('JQX600-Mock')).toEqual(['Connecting...']);
    for (const button of screen.getAllByRole('button')) expect(button).toBeDisabled();
    const before = reads();
    await act(async () => found('AA-MOCK'));
    await flush();
    expect(service.acquireLease).toHaveBeenCalledWith(10, 5);
    expect(link.connectBluetoothDevice).toHaveBeenCalledWith('AA-MOCK');
    expect(store.getState().device).toMatchObject({
      device: { id: 'AA-MOCK', name: 'JQX600-Mock', type: 'bluetooth' },
      status: 'connected',
      lease: { deviceId: 5, organizationId: 10, token: 'tok-1' },
    });
    expect(reads()).toBe(before + 1);
    expect(within(card('JQX600-Mock')).getByText('Connected')).toBeInTheDocument();
  });

  it.each<[string, () => void, string]>([
    ['not found nearby', () => link.findAddressByName.mockResolvedValue(null), 'JQX600-Mock was not found nearby. Make sure it is on and close by.'],
    ['held by another station', () => service.acquireLease.mockRejectedValue(new ApiError('Conflict', { status: 409 })), 'JQX600-Mock is in use by another station.'],
    ['refused with a message', () => service.acquireLease.mockRejectedValue(new ApiError('Not a member of this clinic', { status: 403 })), 'Not a member of this clinic'],
  ])('a connect that stops (%s) toasts, does not connect and reads the list again', async (_name, arrange, text) => {
    arrange();
    mount();
    await flush();
    const before = reads();
    fireEvent.click(within(card('JQX600-Mock')).getByRole('button', { name: 'Connect' }));
    await flush();
    expect(toastMessages()).toEqual([text]);
    expect(link.connectBluetoothDevice).not.toHaveBeenCalled();
    expect(reads()).toBeGreaterThan(before);
    expect(buttonsOf('JQX600-Mock')).toEqual(['Connect']);
  });

  it.each<[string, () => void, string]>([
    ['succeeds', () => undefined, 'JQX600-Front is free now.'],
    ['fails', () => service.freeDevice.mockRejectedValue(new ApiError('Only owners and admins can free a device', { status: 403 })), 'Only owners and admins can free a device'],
  ])('"Free device" that %s toasts and reads the list again', async (_name, arrange, text) => {
    arrange();
    mount();
    await flush();
    const before = reads();
    fireEvent.click(within(card('JQX600-Front')).getByRole('button', { name: 'Free device' }));
    await flush();
    expect(service.freeDevice).toHaveBeenCalledWith(10, 6);
    expect(toastMessages()).toEqual([text]);
    expect(reads()).toBe(before + 1);
  });

  it('"Disconnect" clears the device and disconnects; a failure is shown', async () => {
    store.dispatch(selectDevice({ id: 'AA-MOCK', name: 'JQX600-Mock', type: 'bluetooth' }));
    store.dispatch(setDeviceStatus('connected'));
    link.disconnectBluetoothDevice.mockRejectedValue('Device not connected');
    mount();
    await flush();
    fireEvent.click(within(card('JQX600-Mock')).getByRole('button', { name: 'Disconnect' }));
    await flush();
    expect(store.getState().device.device).toBeNull();
    expect(toastMessages()).toEqual(['Device not connected']);
    expect(buttonsOf('JQX600-Mock')).toEqual(['Connect']);
  });
});
