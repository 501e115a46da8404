// Connecting a sensor of the clinic registry: find it, lease it, swap out the old link, connect.
import { ApiError } from '../../frame/api/apiError';
import type { ToastApi } from '../../frame/kit';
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
async function reserve(deps: RegistryActionDeps, organizationId: number, card: ClinicDevice): Promise<string | null | 'stop'> {
  try {
    return (await deps.service.acquireLease(organizationId, card.id)).token;
  } catch (error) {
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

/** The connect of a registry card; `mark` tracks which card is connecting. */
export async function connectRegisteredSensor(deps: RegistryActionDeps, card: ClinicDevice, mark: (id: ClinicDevice['id'] | null) => void): Promise<void> {
  const organizationId = deps.getState().auth.organization.id;
  if (organizationId === null || organizationId === undefined) return;
  mark(card.id);
  try {
    const address = await findAddress(deps, card.identifier);
    if (!address) {
      deps.toast.error(ConnectTexts.notFound(card.identifier));
      return;
    }
    const token = await reserve(deps, organizationId, card);
    if (token === 'stop') return;

    const { lease, device } = deps.getState().device;
    if (lease) {
      // Dropped before the new sensor is selected, so the keeper never renews it for another device.
      deps.dispatch(clearLease());
      releaseHeldLease(deps.service, lease);
    }
    if (device) await deps.link.disconnectBluetoothDevice().catch(() => undefined);

    deps.dispatch(selectDevice({ id: address, name: card.identifier, type: 'bluetooth' }));
    try {
      await deps.link.connectBluetoothDevice(address);
      deps.dispatch(setDeviceStatus('connected'));
      if (token) deps.dispatch(setLease({ deviceId: card.id, organizationId, token }));
    } catch (error) {
      deps.dispatch(clearDevice());
      deps.dispatch(setDeviceStatus('error'));
      if (token) releaseHeldLease(deps.service, { deviceId: card.id, organizationId, token });
      deps.toast.error(failureText(error));
    }
  } finally {
    mark(null);
    deps.refresh();
  }
}

/** "Disconnect" on this workstation's card; the keeper gives the lease back. */
export function disconnectRegisteredSensor(deps: Pick<RegistryActionDeps, 'dispatch' | 'link' | 'toast'>): Promise<void> {
  deps.dispatch(clearDevice());
  return deps.link.disconnectBluetoothDevice().then(
    () => undefined,
    (error: unknown) => deps.toast.error(failureText(error)),
  );
}

/** "Free device" for owners and admins: ends another station's lease. */
export async function freeRegisteredSensor(deps: Pick<RegistryActionDeps, 'getState' | 'service' | 'toast' | 'refresh'>, card: ClinicDevice): Promise<void> {
  const organizationId = deps.getState().auth.organization.id;
  if (organizationId === null || organizationId === undefined) return;
  try {
    await deps.service.freeDevice(organizationId, card.id);
    deps.toast.success(ConnectTexts.freed(card.identifier));
  } catch (error) {
    deps.toast.error(failureText(error));
  } finally {
    deps.refresh();
  }
}
