// The plug-in's scanning flag, registered once per page and fanned out to every link instance.
import { BleBackend } from './bleBackend';

type Listener = (scanning: boolean) => void;

export interface ScanningFlagHub {
  /** Starts the page's registration on first use; the listener hears the last value at once. */
  subscribe(listener: Listener): () => void;
}

export function createScanningFlagHub(register: (callback: Listener) => Promise<void>): ScanningFlagHub {
  const listeners = new Set<Listener>();
  let registered = false;
  let last: boolean | undefined;

  const start = () => {
    if (registered) return;
    registered = true;
    register((scanning) => {
      last = scanning;
      for (const listener of [...listeners]) listener(scanning);
    }).catch((error: unknown) => {
      // Lets a later instance try again (e.g. once Bluetooth is really up).
      registered = false;
      console.warn('Scanning updates unavailable:', error);
    });
  };

  return {
    subscribe(listener) {
      listeners.add(listener);
      if (last !== undefined) listener(last);
      start();
      return () => {
        listeners.delete(listener);
      };
    },
  };
}

export const pageScanningFlag: ScanningFlagHub = createScanningFlagHub((callback) => BleBackend.getScanningUpdates(callback));
