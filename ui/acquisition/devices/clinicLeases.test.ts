import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { createApiClient, type ApiIdentity } from '../../frame/api/apiClient';
import { selectDevice, setDeviceStatus, setLease } from '../../frame/store/deviceSlice';
import type { StateStore } from '../../frame/store/stateStore';
import { createTestStore } from '../../frame/testing/pageHarness';
import { createClinicDeviceService, type ClinicDevice } from './clinicDeviceService';
import { connectRegisteredSensor, freeRegisteredSensor, type RegistryActionDeps } from './connectRegisteredSensor';
import { startLeaseKeeper, TAKEN_OVER_TEXT } from './leaseKeeper';

type Answer = { status: number; body?: unknown; hold?: Promise<void> };
const seen: { method: string; path: string; body: Record<string, unknown> | null }[] = [];
let answers: Record<string, Answer[]> = {};

const server = setupServer(
  http.all('http://api.test/v2/*', async ({ request }) => {
    const url = new URL(request.url);
    const path = url.pathname.replace('/v2', '');
    const text = request.method === 'GET' || request.method === 'DELETE' ? '' : await request.text();
    seen.push({ method: request.method, path, body: text ? (JSON.parse(text) as Record<string, unknown>) : null });
    const queue = answers[`${request.method} ${path}`];
    const answer = queue && queue.length > 1 ? queue.shift() : queue?.[0];
    if (answer?.hold) await answer.hold;
    return HttpResponse.json((answer?.body ?? { ok: true }) as Record<string, unknown>, { status: answer?.status ?? 200 });
  }),
);
beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterEach(() => {
  seen.length = 0;
  answers = {};
  vi.useRealTimers();
});
afterAll(() => server.close());

const identity: ApiIdentity = { ready: async () => undefined, hasUser: () => true, freshIdToken: async () => 't', signOut: async () => undefined };
const service = createClinicDeviceService(createApiClient({ base: 'http://api.test/v2', identity }));

const card: ClinicDevice = { id: 5, identifier: 'JQX600-Mock', lease: null };
const LEASE = '/devices/clinic/5/lease';

let store: StateStore;
let toasts: string[];
let linkCalls: string[];
let connectFails: string | null;
let address: string | null;
let refreshes: number;

function deps(): RegistryActionDeps {
  return {
    getState: store.getState,
    dispatch: store.dispatch,
    service,
    findAddressByName: async () => address,
    link: {
      async connectBluetoothDevice(a) {
        linkCalls.push(`connect:${a}`);
        if (connectFails) throw connectFails;
      },
      async disconnectBluetoothDevice() {
        linkCalls.push('disconnect');
      },
    },
    toast: {
      error: (m) => toasts.push(`error:${m}`),
      warning: (m) => toasts.push(`warning:${m}`),
      success: (m) => toasts.push(`success:${m}`),
    },
    refresh: () => {
      refreshes += 1;
    },
  };
}

const requests = () => seen.map((s) => `${s.method} ${s.path}`);

beforeEach(() => {
  store = createTestStore({ user: { id: 2, email: 'mia@clinic.test' }, organization: { id: 10, name: 'North Clinic', role: 'member' } });
  toasts = [];
  linkCalls = [];
  connectFails = null;
  address = 'AA:BB';
  refreshes = 0;
});

describe('connect a registered sensor', () => {
  it('a sensor not found nearby toasts and asks for no lease', async () => {
    address = null;
    await connectRegisteredSensor(deps(), card, () => undefined);
    expect(toasts).toEqual(['error:JQX600-Mock was not found nearby. Make sure it is on and close by.']);
    expect(seen).toEqual([]);
    expect(refreshes).toBe(1);
  });

  it.each<[number, unknown, string]>([
    [409, { message: 'Device is in use by another station' }, 'error:JQX600-Mock is in use by another station.'],
    [403, { message: 'You are not a member of this organization' }, 'error:You are not a member of this organization'],
  ])('acquire answered %i stops before any connect', async (status, body, toast) => {
    answers[`POST ${LEASE}`] = [{ status, body }];
    await connectRegisteredSensor(deps(), card, () => undefined);
    expect(toasts).toEqual([toast]);
    expect(linkCalls).toEqual([]);
    expect(store.getState().device.device).toBeNull();
  });

  it('acquire answered 503 warns and connects without a lease', async () => {
    answers[`POST ${LEASE}`] = [{ status: 503, body: { message: 'down' } }];
    await connectRegisteredSensor(deps(), card, () => undefined);
    expect(toasts).toEqual(['warning:Could not reserve the device. Connecting without a reservation.']);
    expect(linkCalls).toEqual(['connect:AA:BB']);
    expect(store.getState().device).toMatchObject({ status: 'connected', lease: null, device: { id: 'AA:BB', name: 'JQX600-Mock' } });
  });

  it('a failed Bluetooth connect after a granted lease releases that lease at once', async () => {
    answers[`POST ${LEASE}`] = [{ status: 200, body: { token: 'tok-1' } }];
    connectFails = 'Unknown error during connect';
    await connectRegisteredSensor(deps(), card, () => undefined);
    await vi.waitFor(() => expect(requests()).toEqual([`POST ${LEASE}`, `POST ${LEASE}/release`]));
    expect(seen[1].body).toEqual({ organizationId: 10, token: 'tok-1' });
    expect(store.getState().device).toMatchObject({ status: 'error', device: null, lease: null });
    expect(toasts).toEqual(['error:Unknown error during connect']);
  });

  it('switching sensors drops the old lease before the new sensor is selected', async () => {
    store.dispatch(selectDevice({ id: 'OLD', name: 'Old', type: 'bluetooth' }));
    store.dispatch(setLease({ deviceId: 4, organizationId: 10, token: 'old' }));
    answers[`POST ${LEASE}`] = [{ status: 200, body: { token: 'new' } }];
    await connectRegisteredSensor(deps(), card, () => undefined);
    await vi.waitFor(() => expect(requests()).toContain('POST /devices/clinic/4/lease/release'));
    expect(linkCalls).toEqual(['disconnect', 'connect:AA:BB']);
    expect(store.getState().device.lease).toEqual({ deviceId: 5, organizationId: 10, token: 'new' });
  });

  it('free device: success toast, or the server message; the list is read again in both cases', async () => {
    await freeRegisteredSensor(deps(), card);
    answers[`DELETE ${LEASE}`] = [{ status: 403, body: { message: 'Only organization owners and admins can free a device' } }];
    await freeRegisteredSensor(deps(), card);
    expect(toasts).toEqual(['success:JQX600-Mock is free now.', 'error:Only organization owners and admins can free a device']);
    expect(refreshes).toBe(2);
  });
});

describe('lease keeper', () => {
  let disconnects: number;
  let stop: () => void;

  const keep = () => {
    disconnects = 0;
    stop = startLeaseKeeper({
      getState: store.getState,
      subscribe: store.subscribe,
      dispatch: store.dispatch,
      service,
      disconnect: async () => {
        disconnects += 1;
      },
      toast: { error: (m) => toasts.push(`error:${m}`) },
    });
  };
  const hold = (device: string, deviceId: number, token: string) => {
    store.dispatch(selectDevice({ id: device, name: device, type: 'bluetooth' }));
    store.dispatch(setDeviceStatus('connected'));
    store.dispatch(setLease({ deviceId, organizationId: 10, token }));
  };
  const renewals = () => seen.filter((s) => s.method === 'PUT').map((s) => `${s.path}:${String(s.body?.token)}`);
  afterEach(() => stop?.());

  /** Lease A held, its first renewal sent and held; returns the release of its 409. */
  const renewalOfAHeldBack = async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    keep();
    let answerA!: () => void;
    answers[`PUT ${LEASE}`] = [{ status: 409, hold: new Promise<void>((r) => (answerA = r)) }];
    hold('AA', 5, 'tok-a');
    await vi.advanceTimersByTimeAsync(10_000);
    return answerA;
  };

  it('renews every 10 s with the token, tolerates a 500, and a 409 disconnects with the take-over toast', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    keep();
    hold('AA', 5, 'tok');
    answers[`PUT ${LEASE}`] = [{ status: 200 }, { status: 500 }, { status: 409 }];
    await vi.advanceTimersByTimeAsync(9_999);
    expect(renewals()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(store.getState().device.device).not.toBeNull();
    await vi.advanceTimersByTimeAsync(10_000);
    await vi.waitFor(() => expect(toasts).toEqual([`error:${TAKEN_OVER_TEXT}`]));
    expect(renewals()).toEqual([`${LEASE}:tok`, `${LEASE}:tok`, `${LEASE}:tok`]);
    expect(store.getState().device).toMatchObject({ device: null, lease: null });
    expect(disconnects).toBe(1);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(renewals()).toHaveLength(3);
  });

  it('a lease without a selected device is released', async () => {
    keep();
    hold('AA', 5, 'tok');
    store.dispatch({ type: 'device/clearDevice' });
    expect(store.getState().device.lease).toBeNull();
    await vi.waitFor(() => expect(seen).toEqual([{ method: 'POST', path: `${LEASE}/release`, body: { organizationId: 10, token: 'tok' } }]));
  });

  it('a late 409 for lease A after switching to sensor B leaves B selected, connected, leased and renewed', async () => {
    const answerA = await renewalOfAHeldBack();
    expect(renewals()).toEqual([`${LEASE}:tok-a`]);

    // The panel's switch: old lease dropped (and released), sensor B selected and leased.
    store.dispatch({ type: 'device/clearLease' });
    hold('BB', 6, 'tok-b');
    answerA();
    await vi.waitFor(() => expect(seen.filter((s) => s.method === 'PUT')).toHaveLength(1));
    await vi.advanceTimersByTimeAsync(0);
    expect(store.getState().device).toMatchObject({
      device: { id: 'BB' },
      status: 'connected',
      lease: { deviceId: 6, token: 'tok-b' },
    });
    expect(toasts).toEqual([]);
    expect(disconnects).toBe(0);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(renewals()).toEqual([`${LEASE}:tok-a`, '/devices/clinic/6/lease:tok-b']);
  });

  it('a late 409 after a plain disconnect shows nothing', async () => {
    const answerA = await renewalOfAHeldBack();
    store.dispatch({ type: 'device/clearDevice' });
    answerA();
    await vi.waitFor(() => expect(requests()).toContain(`POST ${LEASE}/release`));
    await vi.advanceTimersByTimeAsync(0);
    expect(toasts).toEqual([]);
    expect(disconnects).toBe(0);
  });
});
