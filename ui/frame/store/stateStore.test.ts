import { afterEach, describe, expect, it, vi } from 'vitest';
import { createStateStore } from './stateStore';
import { selectShowAllNearbyDevices, setHrSessionDuration, setOrganizations, setShowAllNearbyDevices, setUser } from './sessionSlice';
import {
  clearDevice,
  clearLease,
  clearPatient,
  selectChosenPatient,
  selectDevice,
  setBatteryLevel,
  setDeviceStatus,
  setLease,
  setPatient,
} from './deviceSlice';
import { buildPatient, emptyPatient, localDay } from '../domain';

afterEach(() => localStorage.clear());

function rehydrated(store: ReturnType<typeof createStateStore>) {
  return new Promise<void>((resolve) => {
    const check = () => store.persistor.getState().bootstrapped && resolve();
    store.persistor.subscribe(check);
    check();
  });
}

describe('stored signed-in state', () => {
  it('writes "persist:auth" with one JSON text per field plus _persist', async () => {
    const s = createStateStore();
    await rehydrated(s);
    s.store.dispatch(setUser({ id: 7, email: 'a@b.c', system_role: 'admin' }));
    s.store.dispatch(setOrganizations([{ id: 2, name: 'B clinic', role: 'owner' }]));
    s.store.dispatch(setHrSessionDuration(240));
    await s.persistor.flush();
    const stored = JSON.parse(localStorage.getItem('persist:auth') ?? 'null') as Record<string, string>;
    expect(Object.keys(stored).sort()).toEqual(
      ['_persist', 'hrSessionDuration', 'kioskMode', 'organization', 'organizations', 'showAllNearbyDevices', 'user'].sort(),
    );
    expect(stored._persist).toBe('{"version":-1,"rehydrated":true}');
    for (const value of Object.values(stored)) expect(typeof value).toBe('string');
    expect(JSON.parse(stored.user)).toEqual({ id: 7, email: 'a@b.c', system_role: 'admin', password_reset_required: false });
    expect(JSON.parse(stored.hrSessionDuration)).toBe(240);
    expect(JSON.parse(stored.organizations)).toEqual([{ id: 2, name: 'B clinic', role: 'owner' }]);
    expect(JSON.parse(stored.organization)).toEqual({ id: null, name: '' });
    expect(JSON.parse(stored.kioskMode)).toBe(false);
    expect(JSON.parse(stored.showAllNearbyDevices)).toBe(true);
  });

  it('restores an older stored slice; a missing showAllNearbyDevices reads as true', async () => {
    localStorage.setItem(
      'persist:auth',
      JSON.stringify({
        user: JSON.stringify({ id: 3, full_name: 'Ann' }),
        hrSessionDuration: '240',
        kioskMode: 'true',
        _persist: JSON.stringify({ version: -1, rehydrated: true }),
      }),
    );
    const s = createStateStore();
    await rehydrated(s);
    const auth = s.store.getState().auth;
    expect(auth.user).toEqual({ id: 3, full_name: 'Ann' });
    expect(auth.hrSessionDuration).toBe(240);
    expect(auth.kioskMode).toBe(true);
    expect(auth.organizations).toEqual([]);
    expect(auth.showAllNearbyDevices).toBe(true);
    expect(selectShowAllNearbyDevices({})).toBe(true);
    s.store.dispatch(setShowAllNearbyDevices(false));
    expect(selectShowAllNearbyDevices(s.store.getState().auth)).toBe(false);
  });

  it('never stores the device slice', async () => {
    const s = createStateStore();
    await rehydrated(s);
    s.store.dispatch(selectDevice({ id: 'AA', name: 'S', type: 'bluetooth' }));
    s.store.dispatch(setUser(null));
    await s.persistor.flush();
    expect(Object.keys(localStorage)).toEqual(['persist:auth']);
    expect(localStorage.getItem('persist:auth')).not.toContain('AA');
  });
});

describe('device operations', () => {
  it('clearDevice keeps the patient and the lease', async () => {
    const s = createStateStore();
    const patient = buildPatient({ id: 5, first_name: 'A', last_name: 'B' });
    const lease = { deviceId: 1, organizationId: 2, token: 't' };
    s.store.dispatch(selectDevice({ id: 'AA', name: 'S', type: 'bluetooth' }));
    expect(s.store.getState().device.status).toBe('connecting');
    s.store.dispatch(setDeviceStatus('connected'));
    s.store.dispatch(setBatteryLevel(80));
    s.store.dispatch(setPatient(patient));
    s.store.dispatch(setLease(lease));
    s.store.dispatch(clearDevice());
    expect(s.store.getState().device).toEqual({ status: 'disconnected', device: null, batteryLevel: null, patient, lease });
    s.store.dispatch(clearLease());
    s.store.dispatch(clearPatient());
    expect(s.store.getState().device.lease).toBeNull();
    expect(s.store.getState().device.patient.id).toBeNull();
    expect(s.store.getState().device.patient.age).toBeNull();
  });

  it('holds the chosen patient as plain data under the serializability check; readers get its dates', () => {
    const error = vi.spyOn(console, 'error');
    const s = createStateStore();
    s.store.dispatch(setPatient(buildPatient({ id: 5, dob: '1990-05-01T00:00:00.000Z', created_at: '2025-01-02T03:04:05Z' })));
    expect(s.store.getState().device.patient).toMatchObject({ dob: '1990-05-01T00:00:00.000Z', created_at: '2025-01-02T03:04:05.000Z' });
    const chosen = selectChosenPatient(s.store.getState());
    expect([localDay(chosen.dob!), chosen.created_at?.toISOString()]).toEqual(['1990-05-01', '2025-01-02T03:04:05.000Z']);
    expect(selectChosenPatient(s.store.getState())).toBe(chosen);
    s.store.dispatch(clearPatient());
    expect(selectChosenPatient(s.store.getState())).toEqual(emptyPatient());
    expect(error).not.toHaveBeenCalled();
  });
});
