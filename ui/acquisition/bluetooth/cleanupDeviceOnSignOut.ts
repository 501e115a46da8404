// Releases the sensor at sign-out: disconnect (bounded), then forget the device, the patient and a kept scan.
import { store } from '../../frame/store/pageStore';
import { clearDevice, clearPatient } from '../../frame/store/deviceSlice';
import { clearKeptScan } from '../../frame/store/keptScanSlice';
import type { AppDispatch, RootState } from '../../frame/store/stateStore';
import { BleBackend } from './bleBackend';

export const SIGN_OUT_DISCONNECT_BOUND_MS = 3000;
export const DISCONNECT_WARNING = 'Could not disconnect the device on sign out:';

export interface DeviceCleanupDeps {
  getState(): RootState;
  dispatch: AppDispatch;
  disconnect(): Promise<void>;
  boundMs?: number;
}

/** A sensor that never answers must not hold the sign-out longer than the bound. */
function boundedDisconnect(disconnect: () => Promise<void>, boundMs: number): Promise<void> {
  return new Promise<void>((resolve) => {
    const timer = setTimeout(resolve, boundMs);
    const done = () => {
      clearTimeout(timer);
      resolve();
    };
    disconnect().then(done, (error: unknown) => {
      console.warn(DISCONNECT_WARNING, error);
      done();
    });
  });
}

/** The clean-up as one function: single flight, resolves when done, never rejects. */
export function createDeviceCleanup(deps: DeviceCleanupDeps): () => Promise<void> {
  let running: Promise<void> | null = null;

  const run = async () => {
    try {
      // A scan kept for a resend belongs to the user signing out; so does one whose upload is
      // still on its way (the clearing tells its failure not to keep it).
      deps.dispatch(clearKeptScan());
      const { device, patient } = deps.getState().device;
      if (!device && (patient?.id === null || patient?.id === undefined)) return;
      if (device?.type === 'bluetooth') {
        // A synchronous throw is a failed disconnect like any other.
        await boundedDisconnect(() => Promise.resolve().then(deps.disconnect), deps.boundMs ?? SIGN_OUT_DISCONNECT_BOUND_MS);
      }
      deps.dispatch(clearDevice());
      deps.dispatch(clearPatient());
    } catch (error) {
      console.warn(DISCONNECT_WARNING, error);
    }
  };

  return () => {
    running ??= run().finally(() => {
      running = null;
    });
    return running;
  };
}

export const cleanupDeviceOnSignOut: () => Promise<void> = createDeviceCleanup({
  getState: () => store.getState(),
  dispatch: store.dispatch,
  disconnect: () => BleBackend.disconnect(),
});
