// The nearby-sensor list with its own scan: a fresh list at every scan, the selected sensor kept in view.
import { useCallback, useEffect, useState } from 'react';
import { useAppSelector } from '../../frame/store/storeHooks';
import { useBluetoothLink } from '../bluetooth/useBluetoothLink';
import type { LinkDevice } from '../bluetooth/sensorProfile';
import { NearbyDeviceList } from './NearbyDeviceList';
import { withMissingSelected } from './syntheticDevice';

/** Scans when shown and from the list's Scan button. */
export function NearbySensors() {
  const { scanBluetoothDevices, scanningBluetoothDevices } = useBluetoothLink();
  const selected = useAppSelector((state) => state.device.device);
  const [devices, setDevices] = useState<LinkDevice[]>([]);

  const scan = useCallback(
    (namePrefix?: string) => {
      setDevices([]);
      void scanBluetoothDevices(setDevices, undefined, namePrefix || undefined);
    },
    [scanBluetoothDevices],
  );
  useEffect(() => scan(), [scan]);

  return (
    <NearbyDeviceList
      title="Bluetooth Devices"
      devices={withMissingSelected(devices, selected)}
      onScanClicked={scan}
      scanning={scanningBluetoothDevices}
      connectedDeviceId={selected?.id ?? null}
    />
  );
}
