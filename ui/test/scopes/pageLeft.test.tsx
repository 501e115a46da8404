// A page that goes takes its work with it (the scan engine, its tick, the sensor's stream), and
// an answer for it that arrives later changes nothing: no toast, no navigation.
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { useState, type ReactElement } from 'react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { KioskPage } from '../../acquisition/kiosk';
import { MonitorPage, SuperMonitorPage } from '../../acquisition/monitor';
import { renderScanPage, TEST_API } from '../../acquisition/testing/scanPageHarness';
import { buildPatient } from '../../frame/domain';
import { selectDevice, setDeviceStatus, setPatient } from '../../frame/store/deviceSlice';
import { setKioskMode } from '../../frame/store/sessionSlice';
import type { StateStore } from '../../frame/store/stateStore';
import { channelIdOf, installFakeBridge, type FakeBridge } from '../../frame/testing/fakeBridge';
import { createTestStore, toastMessages } from '../../frame/testing/pageHarness';
import { PatientDetails } from '../../records';

vi.mock('../../acquisition/sweep/LiveEcgSweep', () => ({ LiveEcgSweep: () => null }));

const server = setupServer(
  http.get(`${TEST_API}/api/patient/all-org`, () => HttpResponse.json([])),
  http.get(`${TEST_API}/api/patient/by-phone/:phone/multi`, () => HttpResponse.json([{ id: 7, first_name: 'Ann', last_name: 'Lee', dob: '1990-05-01', phone: '5550000007' }])),
  http.get(`${TEST_API}/api/heart-rate-sessions/patient/:id`, async () => {
    await new Promise((resolve) => setTimeout(resolve, 1000));
    return HttpResponse.json({ message: 'down' }, { status: 500 });
  }),
);
beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterAll(() => server.close());

let bridge: FakeBridge & { uninstall(): void };
let store: StateStore;
let leave: () => void = () => undefined;

/** The page at its route until `leave`, then another page in its place (the providers stay). */
function Shown({ page }: { page: ReactElement }) {
  const [shown, setShown] = useState(true);
  leave = () => act(() => setShown(false));
  return shown ? page : <p>elsewhere</p>;
}

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const click = (name: string | RegExp) => act(async () => fireEvent.click(screen.getByRole('button', { name })));
const unsubscribes = () => bridge.callsOf('plugin:gattway|unsubscribe').length;
const subscribes = () => bridge.callsOf('plugin:gattway|subscribe').length;

async function untilSubscribed(limitMs = 20_000) {
  for (let t = 0; t < limitMs && subscribes() === 0; t += 500) await advance(500);
  expect(subscribes()).toBeGreaterThan(0);
  await advance(2000);
}

interface Left {
  /** Checked once the page has gone and time has passed. */
  unchanged(before: number): void;
}

const streamEnded = (before: number) => expect(unsubscribes()).toBeGreaterThan(before);

const cases: [string, () => Promise<Left>][] = [
  [
    '"/super-monitor" mid-scan: the sensor\'s stream ends',
    async () => {
      renderScanPage(store, <Shown page={<SuperMonitorPage />} />, '/super-monitor');
      await click('Start scan');
      await untilSubscribed();
      return { unchanged: streamEnded };
    },
  ],
  [
    '"/kiosk" mid-scan: the sensor\'s stream ends',
    async () => {
      store.dispatch(setKioskMode(true));
      renderScanPage(store, <Shown page={<KioskPage userService={{ getMyUser: async () => null }} chime={() => undefined} />} />, '/kiosk');
      await click('Get My Score');
      await advance(60);
      await act(async () => fireEvent.change(screen.getByLabelText('Mobile number'), { target: { value: '5550000007' } }));
      await advance(50);
      expect(screen.getByText('Anything to Note?')).toBeTruthy();
      await click('Start Scan');
      await advance(5000);
      await untilSubscribed();
      return { unchanged: streamEnded };
    },
  ],
  [
    '"/monitor" mid-scan: the sensor\'s stream ends',
    async () => {
      store.dispatch(setPatient(buildPatient({ id: 7, first_name: 'Ann', last_name: 'Lee' })));
      renderScanPage(store, <Shown page={<MonitorPage />} />, '/monitor');
      await click('Start Scan');
      await advance(5000);
      await untilSubscribed();
      return { unchanged: streamEnded };
    },
  ],
  [
    "the patient page's load failing after the user has left: no toast, nobody sent back",
    async () => {
      const back = vi.fn();
      renderScanPage(store, <Shown page={<PatientDetails id={9} onBack={back} />} />, '/patient');
      await advance(100);
      return {
        unchanged: () => {
          expect(back).not.toHaveBeenCalled();
          expect(toastMessages()).not.toContain('Failed to load patient data.');
        },
      };
    },
  ],
];

beforeEach(() => {
  vi.useFakeTimers({ now: new Date('2026-03-01T09:00:00Z'), toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
  bridge = installFakeBridge({ platform: 'linux', bluetoothInitialized: true });
  bridge
    .on('plugin:gattway|list_services', () => [])
    .on('plugin:gattway|unsubscribe', () => null)
    .on('plugin:gattway|read', () => [80])
    .on('plugin:gattway|subscribe', (args) => {
      channelIdOf(args.onData);
      return null;
    });
  store = createTestStore({ user: { id: 5, email: 'ann@clinic.test' }, organization: { id: 1, name: 'Riverside Clinic' } });
  // A real sensor (not the demo account's): its stream runs through the plug-in.
  store.dispatch(selectDevice({ id: 'AA-BB', name: 'Velmora Pulse 7', type: 'bluetooth' }));
  store.dispatch(setDeviceStatus('connected'));
});
afterEach(() => {
  cleanup();
  bridge.uninstall();
  vi.useRealTimers();
});

describe('a page that has gone', () => {
  it.each(cases)('%s', { timeout: 30_000 }, async (_name, start) => {
    const left = await start();
    const before = unsubscribes();
    leave();
    await advance(3000);
    expect(screen.getByText('elsewhere')).toBeTruthy();
    left.unchanged(before);
  });
});
