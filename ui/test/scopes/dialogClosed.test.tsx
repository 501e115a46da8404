// A dialog's work and answers belong to one opening: a list that arrives for an earlier
// opening never shows in a later one, and a dialog that closes or goes away stops its search.
import { act, cleanup, render, screen } from '@testing-library/react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { useState, type ComponentType } from 'react';
import { Provider } from 'react-redux';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { BluetoothDevicesDialog } from '../../acquisition/devices';
import type { BleDevice } from '../../acquisition/bluetooth/records';
import { KioskConnectDialog } from '../../acquisition/kiosk/KioskConnectDialog';
import { recordScans } from '../../acquisition/testing';
import { ToastProvider } from '../../frame/kit';
import type { StateStore } from '../../frame/store/stateStore';
import { installFakeBridge, type FakeBridge } from '../../frame/testing/fakeBridge';
import { createTestStore } from '../../frame/testing/pageHarness';

const HR = '0000180d-0000-1000-8000-00805f9b34fb';
const device = (address: string, name: string): BleDevice => ({ address, name, rssi: -50, isConnected: false, isBonded: false, services: [HR], manufacturerData: {}, serviceData: {} });

let bridge: FakeBridge & { uninstall(): void };
let store: StateStore;
let scans: number[];
let setOpen: (open: boolean) => void = () => undefined;
let setShown: (shown: boolean) => void = () => undefined;

type Dialog = ComponentType<{ open: boolean; onClose: () => void }>;

/** The dialog as a page holds it: opened and closed by the page, gone with the page. */
function Holder({ dialog: Shown }: { dialog: Dialog }) {
  const [open, changeOpen] = useState(true);
  const [shown, changeShown] = useState(true);
  setOpen = (next) => act(() => changeOpen(next));
  setShown = (next) => act(() => changeShown(next));
  return shown ? <Shown open={open} onClose={() => changeOpen(false)} /> : null;
}

function mount(dialog: Dialog) {
  render(
    <Provider store={store}>
      <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
        <ToastProvider>
          <Holder dialog={dialog} />
        </ToastProvider>
      </QueryClientProvider>
    </Provider>,
  );
}

const settle = () => act(() => new Promise((r) => setTimeout(r, 20)));
const cards = () => screen.queryAllByTestId('device-card').map((c) => c.dataset.address);
const stops = () => bridge.callsOf('plugin:gattway|stop_scan').length;

const dialogs: [string, Dialog][] = [
  ['the Bluetooth devices dialog', BluetoothDevicesDialog],
  ["the kiosk's connect dialog", KioskConnectDialog],
];

beforeEach(() => {
  window.__BLUETOOTH_INIT__ = undefined;
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: 1280 });
  // A system administrator sees the nearby list at once (no registry request).
  store = createTestStore({ user: { id: 5, email: 'ann@clinic.test', system_role: 'admin' }, organization: { id: 1, name: 'Riverside Clinic' } });
  bridge = installFakeBridge({ platform: 'linux', bluetoothInitialized: true });
  scans = recordScans(bridge);
});
afterEach(() => {
  cleanup();
  bridge.uninstall();
});

describe('after a dialog has closed', () => {
  it.each(dialogs)('%s: a list for an earlier opening never shows; the new opening scans afresh', async (_name, dialog) => {
    mount(dialog);
    await settle();
    expect(scans).toHaveLength(1);
    act(() => bridge.send(scans[0], [device('AA', 'JQX600-A')]));
    expect(cards()).toEqual(['AA']);
    setOpen(false);
    await settle();
    expect(stops()).toBe(1);
    setOpen(true);
    await settle();
    expect(scans).toHaveLength(2);
    expect(cards()).toEqual([]);
    // The first opening's scan still reports: it is not this opening's list.
    act(() => bridge.send(scans[0], [device('AA', 'JQX600-A'), device('BB', 'JQX600-B')]));
    expect(cards()).toEqual([]);
    act(() => bridge.send(scans[1], [device('CC', 'JQX600-C')]));
    expect(cards()).toEqual(['CC']);
  });

  it.each(dialogs)('%s: going away while open stops its scan', async (_name, dialog) => {
    mount(dialog);
    await settle();
    expect(scans).toHaveLength(1);
    setShown(false);
    await settle();
    expect(stops()).toBe(1);
  });
});
