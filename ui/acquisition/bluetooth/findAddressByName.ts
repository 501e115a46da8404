// Connect by name on the desktop: a timed scan that ends at the first device of that name.
import { DEFAULT_SCAN_TIMEOUT_MS, type GattwayBindingsApi } from './gattwayBindings';
import type { BleDevice } from './records';

export interface FindByNameDeps {
  ensureBluetooth(): Promise<void>;
  bindings: Pick<GattwayBindingsApi, 'startScan' | 'stopScan'>;
}

/** How long the outcome waits for the plug-in to confirm the stop (the connect that follows stops a scan itself). */
export const STOP_SCAN_WAIT_MS = 2000;

/** The address of the first device whose trimmed name equals `name` (case counts), or null after `timeout` ms. */
export async function findAddressByName(
  deps: FindByNameDeps,
  name: string,
  timeout: number = DEFAULT_SCAN_TIMEOUT_MS,
): Promise<string | null> {
  await deps.ensureBluetooth();
  return new Promise<string | null>((resolve, reject) => {
    // Only the first outcome counts: a list after the timer, or the timer after a match, changes nothing.
    let settled = false;
    const finish = (address: string | null) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      // A stop that never answers must not hold the outcome.
      const waited = setTimeout(() => resolve(address), STOP_SCAN_WAIT_MS);
      void deps.bindings
        .stopScan()
        .catch(() => undefined)
        .then(() => {
          clearTimeout(waited);
          resolve(address);
        });
    };
    const timer = setTimeout(() => finish(null), timeout);
    const onDevices = (devices: BleDevice[]) => {
      const match = devices.find((device) => typeof device.name === 'string' && device.name.trim() === name);
      if (match) finish(match.address);
    };
    deps.bindings.startScan(onDevices, timeout).catch((error: unknown) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      reject(error);
    });
  });
}
