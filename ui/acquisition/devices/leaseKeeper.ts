// Keeps this workstation's lease alive while its sensor stays selected, and gives it back when not.
import { ApiError } from '../../frame/api/apiError';
import type { ToastApi } from '../../frame/kit';
import { clearDevice, clearLease, type DeviceLease } from '../../frame/store/deviceSlice';
import type { AppDispatch, RootState } from '../../frame/store/stateStore';
import { LEASE_REFRESH_MS, type ClinicDeviceServiceApi } from './clinicDeviceService';

export const TAKEN_OVER_TEXT = 'Another station is now using this device. It was disconnected here.';
export const RELEASE_FAILED_LOG = 'Releasing the device lease failed:';

export interface LeaseKeeperDeps {
  getState(): RootState;
  subscribe(listener: () => void): () => void;
  dispatch: AppDispatch;
  service: Pick<ClinicDeviceServiceApi, 'renewLease' | 'releaseLease'>;
  disconnect(): Promise<void>;
  toast: Pick<ToastApi, 'error'>;
}

const sameLease = (a: DeviceLease | null, b: DeviceLease) =>
  a !== null && a.token === b.token && a.deviceId === b.deviceId && a.organizationId === b.organizationId;

export function releaseHeldLease(service: Pick<ClinicDeviceServiceApi, 'releaseLease'>, lease: DeviceLease): void {
  service.releaseLease(lease.organizationId, lease.deviceId, lease.token).catch((error: unknown) => {
    console.warn(RELEASE_FAILED_LOG, error);
  });
}

/** Starts following the store; returns the stop. */
export function startLeaseKeeper(deps: LeaseKeeperDeps): () => void {
  let timer: ReturnType<typeof setInterval> | undefined;
  let current = '';

  const stopRenewals = () => {
    if (timer !== undefined) clearInterval(timer);
    timer = undefined;
    current = '';
  };

  const renew = (held: DeviceLease) => {
    deps.service.renewLease(held.organizationId, held.deviceId, held.token).catch((error: unknown) => {
      if (!(error instanceof ApiError) || error.status !== 409) return;
      // An answer for a lease given up meanwhile (disconnect, another sensor) concerns nobody now.
      const { lease, device } = deps.getState().device;
      if (!device || !sameLease(lease, held)) return;
      stopRenewals();
      deps.dispatch(clearLease());
      deps.dispatch(clearDevice());
      deps.disconnect().catch(() => undefined);
      deps.toast.error(TAKEN_OVER_TEXT);
    });
  };

  const follow = () => {
    const { lease, device } = deps.getState().device;
    if (lease && !device) {
      stopRenewals();
      deps.dispatch(clearLease());
      releaseHeldLease(deps.service, lease);
      return;
    }
    const key = lease && device ? JSON.stringify([lease.token, lease.deviceId, lease.organizationId]) : '';
    if (key === current) return;
    stopRenewals();
    if (!lease || key === '') return;
    current = key;
    timer = setInterval(() => renew(lease), LEASE_REFRESH_MS);
  };

  const unsubscribe = deps.subscribe(follow);
  follow();
  return () => {
    unsubscribe();
    stopRenewals();
  };
}
