// The selected device as a list row, for lists the scan has not (yet) filled with it.
import type { SelectedDevice } from '../../frame/store/deviceSlice';
import type { LinkDevice } from '../bluetooth/sensorProfile';

export function syntheticDevice(selected: SelectedDevice): LinkDevice {
  return {
    address: selected.id,
    name: selected.name,
    rssi: 0,
    isConnected: true,
    isBonded: false,
    services: [],
    manufacturerData: {},
    serviceData: {},
    type: 'bluetooth',
  };
}

/** The selected Bluetooth device first (once), then the scanned rows without it. */
export function withSelectedFirst(devices: LinkDevice[], selected: SelectedDevice | null): LinkDevice[] {
  if (!selected || selected.type !== 'bluetooth') return devices;
  return [syntheticDevice(selected), ...devices.filter((device) => device.address !== selected.id)];
}

/** The selected Bluetooth device first only when the scan has not reported it. */
export function withMissingSelected(devices: LinkDevice[], selected: SelectedDevice | null): LinkDevice[] {
  if (!selected || selected.type !== 'bluetooth' || devices.some((d) => d.address === selected.id)) return devices;
  return [syntheticDevice(selected), ...devices];
}
