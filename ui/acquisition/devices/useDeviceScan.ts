// A Bluetooth device search owned by a page or a dialog: one scan when it opens, again from its
// Scan button; lists of an earlier opening never show; the scan stops and the list empties when
// the opening ends or its owner goes away.
import { useCallback, useEffect, useRef, useState } from 'react';
import { usePageScope } from '../../frame/scope';
import type { LinkDevice } from '../bluetooth/sensorProfile';
import { useBluetoothLink } from '../bluetooth/useBluetoothLink';

export interface DeviceScan {
  devices: LinkDevice[];
  scanning: boolean;
  /** Empties the list and scans again (a privileged user's search text as the name prefix). */
  scan(namePrefix?: string): void;
}

export function useDeviceScan(open: boolean): DeviceScan {
  const { scanBluetoothDevices, stopBluetoothScan, scanningBluetoothDevices } = useBluetoothLink();
  const openingScope = usePageScope(open);
  const [devices, setDevices] = useState<LinkDevice[]>([]);
  // A scan of this opening may still run: the end of the opening stops it.
  const started = useRef(false);

  const scan = useCallback(
    (namePrefix?: string) => {
      const scope = openingScope();
      if (!scope.holds()) return;
      setDevices([]);
      started.current = true;
      void scanBluetoothDevices((list) => scope.holds() && setDevices(list), undefined, namePrefix || undefined);
    },
    [openingScope, scanBluetoothDevices],
  );
  const scanRef = useRef(scan);
  scanRef.current = scan;

  useEffect(() => {
    if (!open) return undefined;
    scanRef.current();
    return () => {
      setDevices([]);
      if (!started.current) return;
      started.current = false;
      stopBluetoothScan().catch((error: unknown) => console.warn('Stopping the scan failed:', error));
    };
  }, [open, stopBluetoothScan]);

  return { devices, scanning: scanningBluetoothDevices, scan };
}
