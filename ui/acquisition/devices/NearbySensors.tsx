// The nearby-sensor list over its owner's device search: a fresh list at every scan, the
// selected sensor kept in view. The owner (a page, a dialog) scans when it opens, so the list
// drawn again (the registry's refresh turning it on and off) does not scan again.
import { useAppSelector } from '../../frame/store/storeHooks';
import { NearbyDeviceList } from './NearbyDeviceList';
import { withMissingSelected } from './syntheticDevice';
import type { DeviceScan } from './useDeviceScan';

export function NearbySensors({ search }: { search: DeviceScan }) {
  const selected = useAppSelector((state) => state.device.device);
  return (
    <NearbyDeviceList
      title="Bluetooth Devices"
      devices={withMissingSelected(search.devices, selected)}
      onScanClicked={search.scan}
      scanning={search.scanning}
      connectedDeviceId={selected?.id ?? null}
    />
  );
}
