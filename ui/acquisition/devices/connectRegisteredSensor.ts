// Connecting a sensor of the clinic registry: find it, lease it, swap out the old link, connect.
import { ApiError } from '../../frame/api/apiError';
import type { ToastApi } from '../../frame/kit';
import { sessionScope, type AnswerScope } from '../../frame/scope';
import { clearDevice, clearLease, selectDevice, setDeviceStatus, setLease } from '../../frame/store/deviceSlice';
import type { AppDispatch, RootState } from '../../frame/store/stateStore';
import { failureText } from '../bluetooth/sensorProfile';
import type { ClinicDevice, ClinicDeviceServiceApi } from './clinicDeviceService';
import { releaseHeldLease } from './leaseKeeper';

export const ConnectTexts = {
  notFound: (identifier: string) => `${identifier} was not found nearby. Make sure it is on and close by.`,
  inUse: (identifier: string) => `${identifier} is in use by another station.`,
  unreserved: 'Could not reserve the device. Connecting without a reservation.',
  freed: (identifier: string) => `${identifier} is free now.`,
} as const;

export interface RegistryActionDeps {
  getState(): RootState;
  dispatch: AppDispatch;
  service: ClinicDeviceServiceApi;
  findAddressByName(name: string): Promise<string | null>;
  link: { connectBluetoothDevice(address: string): Promise<unknown>; disconnectBluetoothDevice(): Promise<unknown> };
  toast: Pick<ToastApi, 'error' | 'warning' | 'success'>;
  refresh(): void;
}

async function findAddress(deps: RegistryActionDeps, identifier: string): Promise<string | null> {
  try {
    return await deps.findAddressByName(identifier);
  } catch (error) {
    console.warn('Looking for the sensor failed:', error);
    return null;
  }
}

/** Resolves with the token, null to go on without one, or 'stop'. */
async function reserve(deps: RegistryActionDeps, scope: AnswerScope, organizationId: number, card: ClinicDevice): Promise<string | null | 'stop'> {
  try {
    return (await deps.service.acquireLease(organizationId, card.id)).token;
  } catch (error) {
    // Signed out or switched meanwhile: the request may have been cut off, which is no reason to connect.
    if (!scope.holds()) return 'stop';
    if (error instanceof ApiError && error.status === 409) {
      deps.toast.error(ConnectTexts.inUse(card.identifier));
      return 'stop';
    }
    if (error instanceof ApiError && error.status !== undefined && error.status < 500) {
      deps.toast.error(error.message);
      return 'stop';
    }
    deps.toast.warning(ConnectTexts.unreserved);
    return null;
  }
}

/**
 * The connect of a registry card; `mark` tracks which card is connecting. It belongs to the
 * session, user and clinic it started in: when that has ended by the time a step answers (a
 * sign-out, a clinic switch), the connect stops there, and what it had already reached is given
 * back (a lease it took, a link it made); nothing is selected, stored or shown.
 */
export async function connectRegisteredSensor(deps: RegistryActionDeps, card: ClinicDevice, mark: (id: ClinicDevice['id'] | null) => void): Promise<void> {
  const organizationId = deps.getState().auth.organization.id;
  if (organizationId === null || organizationId === undefined) return;
  const scope = sessionScope(deps.getState);
  // A lease can still be given back after a clinic switch; after a sign-out nobody may ask.
  const signedIn = sessionScope();
  const giveBack = (token: string | null) => {
    if (token && signedIn.holds()) releaseHeldLease(deps.service, { deviceId: card.id, organizationId, token });
  };
  mark(card.id);
  try {
    const address = await findAddress(deps, card.identifier);
    if (!scope.holds()) return;
    if (!address) {
      deps.toast.error(ConnectTexts.notFound(card.identifier));
      return;
    }
    const token = await reserve(deps, scope, organizationId, card);
    if (token === 'stop') return;
    if (!scope.holds()) {
      giveBack(token);
      return;
    }

    const { lease, device } = deps.getState().device;
    if (lease) {
      // Dropped before the new sensor is selected, so the keeper never renews it for another device.
      deps.dispatch(clearLease());
      releaseHeldLease(deps.service, lease);
    }
    if (device) await deps.link.disconnectBluetoothDevice().catch(() => undefined);
    if (!scope.holds()) {
      giveBack(token);
      return;
    }

    deps.dispatch(selectDevice({ id: address, name: card.identifier, type: 'bluetooth' }));
    try {
      await deps.link.connectBluetoothDevice(address);
    } catch (error) {
      deps.dispatch(clearDevice());
      giveBack(token);
      if (!scope.holds()) return;
      deps.dispatch(setDeviceStatus('error'));
      deps.toast.error(failureText(error));
      return;
    }
    if (!scope.holds()) {
      // The link came up for a session that has ended: it goes again, with the selection and the lease.
      deps.dispatch(clearDevice());
      giveBack(token);
      await deps.link.disconnectBluetoothDevice().catch((error: unknown) => console.warn('Disconnecting a sensor connected after its session ended failed:', error));
      return;
    }
    deps.dispatch(setDeviceStatus('connected'));
    if (token) deps.dispatch(setLease({ deviceId: card.id, organizationId, token }));
  } finally {
    mark(null);
    deps.refresh();
  }
}

/** "Disconnect" on this workstation's card; the keeper gives the lease back. */
export function disconnectRegisteredSensor(deps: Pick<RegistryActionDeps, 'getState' | 'dispatch' | 'link' | 'toast'>): Promise<void> {
  const scope = sessionScope(deps.getState);
  deps.dispatch(clearDevice());
  return deps.link.disconnectBluetoothDevice().then(
    () => undefined,
    (error: unknown) => {
      if (scope.holds()) deps.toast.error(failureText(error));
    },
  );
}

/** "Free device" for owners and admins: ends another station's lease. */
export async function freeRegisteredSensor(deps: Pick<RegistryActionDeps, 'getState' | 'service' | 'toast' | 'refresh'>, card: ClinicDevice): Promise<void> {
  const organizationId = deps.getState().auth.organization.id;
  if (organizationId === null || organizationId === undefined) return;
  const scope = sessionScope(deps.getState);
  try {
    await deps.service.freeDevice(organizationId, card.id);
    if (scope.holds()) deps.toast.success(ConnectTexts.freed(card.identifier));
  } catch (error) {
    if (scope.holds()) deps.toast.error(failureText(error));
  } finally {
    deps.refresh();
  }
}
