import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Storage } from 'redux-persist';
import { createStateStore } from '../../frame/store/stateStore';
import { selectDevice, setLease, setPatient } from '../../frame/store/deviceSlice';
import { buildPatient } from '../../frame/domain';
import { createDeviceCleanup } from './cleanupDeviceOnSignOut';

const memory: Storage = {
  getItem: async () => null,
  setItem: async () => undefined,
  removeItem: async () => undefined,
};

function setup(disconnect: () => Promise<void>) {
  const { store } = createStateStore(memory);
  const spy = vi.fn(disconnect);
  const cleanup = createDeviceCleanup({ getState: store.getState, dispatch: store.dispatch, disconnect: spy });
  return { store, cleanup, disconnect: spy };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('cleanupDeviceOnSignOut', () => {
  it('a sensor that never answers holds the sign-out 3 s, then device and patient are cleared', async () => {
    const { store, cleanup, disconnect } = setup(() => new Promise<void>(() => undefined));
    store.dispatch(selectDevice({ id: 'AA:BB', name: 'JQX600-1', type: 'bluetooth' }));
    store.dispatch(setPatient(buildPatient({ id: 4, first_name: 'Ann' })));
    store.dispatch(setLease({ deviceId: 1, organizationId: 2, token: 't' }));
    let done = false;
    void cleanup().then(() => (done = true));
    await vi.advanceTimersByTimeAsync(2_999);
    expect(done).toBe(false);
    expect(store.getState().device.device).not.toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toBe(true);
    expect(disconnect).toHaveBeenCalledTimes(1);
    const state = store.getState().device;
    expect([state.device, state.status, state.patient.id]).toEqual([null, 'disconnected', null]);
    // The lease is released by the lease keeper, not here.
    expect(state.lease).toEqual({ deviceId: 1, organizationId: 2, token: 't' });
  });

  it('single flight: calls during a run share it', async () => {
    const { store, cleanup, disconnect } = setup(() => new Promise<void>((r) => setTimeout(r, 500)));
    store.dispatch(selectDevice({ id: 'AA:BB', name: 'S', type: 'bluetooth' }));
    const first = cleanup();
    const second = cleanup();
    expect(second).toBe(first);
    await vi.advanceTimersByTimeAsync(500);
    await first;
    expect(disconnect).toHaveBeenCalledTimes(1);
    // A later call is a new run.
    store.dispatch(selectDevice({ id: 'AA:CC', name: 'S', type: 'bluetooth' }));
    const third = cleanup();
    expect(third).not.toBe(first);
    await vi.advanceTimersByTimeAsync(500);
    await third;
    expect(disconnect).toHaveBeenCalledTimes(2);
  });

  it.each<[string, () => Promise<void>]>([
    ['rejects', () => Promise.reject('Device not connected')],
    ['throws', () => {
      throw new Error('gone');
    }],
  ])('a disconnect that %s is a warning; the clean-up still clears and resolves', async (_how, disconnect) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const { store, cleanup } = setup(disconnect);
    store.dispatch(selectDevice({ id: 'AA:BB', name: 'S', type: 'bluetooth' }));
    await expect(cleanup()).resolves.toBeUndefined();
    expect(warn.mock.calls[0][0]).toBe('Could not disconnect the device on sign out:');
    expect(store.getState().device.device).toBeNull();
  });

  it.each([
    ['a device of another type', { device: { id: 'x', name: 'USB', type: 'usb' } }, 0, true],
    ['only a patient', { patientId: 9 }, 0, true],
    ['nothing selected', {}, 0, false],
  ])('%s: %i disconnects', async (_name, given: { device?: { id: string; name: string; type: string }; patientId?: number }, disconnects, cleared) => {
    const { store, cleanup, disconnect } = setup(async () => undefined);
    if (given.device) store.dispatch(selectDevice(given.device));
    if (given.patientId) store.dispatch(setPatient(buildPatient({ id: given.patientId })));
    const before = store.getState().device;
    await cleanup();
    expect(disconnect).toHaveBeenCalledTimes(disconnects);
    const after = store.getState().device;
    expect([after.device, after.patient.id]).toEqual([null, null]);
    expect(after !== before).toBe(cleared);
  });
});
