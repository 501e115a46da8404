// "/devices": the clinic's registered sensors, or the nearby sensors when the registry does not apply.
import { useCallback, useEffect, useState } from 'react';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { useAppSelector } from '../../frame/store/storeHooks';
import { useBluetoothLink } from '../bluetooth/useBluetoothLink';
import type { LinkDevice } from '../bluetooth/sensorProfile';
import { ClinicDevicePanel } from './ClinicDevicePanel';
import { NearbyDeviceList } from './NearbyDeviceList';
import { withMissingSelected } from './syntheticDevice';
import './devices.css';

export function DevicesPage() {
  const { isDesktopOS } = useLayoutMode();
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
    <div className="devices-page" data-testid="devices-page">
      {isDesktopOS ? (
        <div style={{ padding: '20px 20px 0' }}>
          <h1 style={{ margin: 0 }}>Devices</h1>
          <p className="device-panel-subtitle">Connect and manage Bluetooth devices</p>
        </div>
      ) : (
        <PageHeader title="Devices">
          <p className="device-panel-subtitle" style={{ padding: '0 12px 8px' }}>
            Manage your connected devices
          </p>
        </PageHeader>
      )}
      <div style={{ padding: 20 }}>
        <ClinicDevicePanel
          fallback={
            <NearbyDeviceList
              title="Bluetooth Devices"
              devices={withMissingSelected(devices, selected)}
              onScanClicked={scan}
              scanning={scanningBluetoothDevices}
              connectedDeviceId={selected?.id ?? null}
            />
          }
        />
      </div>
    </div>
  );
}
