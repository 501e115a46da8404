// Entering kiosk mode needs a connected sensor.
import type { ToastApi } from '../kit';
import { setKioskMode } from '../store/sessionSlice';
import type { AppDispatch, RootState } from '../store/stateStore';

export const NO_DEVICE_TOAST = {
  title: 'No Device Connected',
  message: 'Please connect a device on the Monitor page before entering Kiosk Mode.',
  type: 'warning',
  duration: 5000,
} as const;

export function enterKioskMode(deps: { getState(): RootState; dispatch: AppDispatch; toast: Pick<ToastApi, 'show'>; replace(path: string): void }): boolean {
  const { device, status } = deps.getState().device;
  if (!device || status !== 'connected') {
    deps.toast.show({ ...NO_DEVICE_TOAST });
    return false;
  }
  deps.dispatch(setKioskMode(true));
  deps.replace('/kiosk');
  return true;
}
