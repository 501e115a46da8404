// "/devices": the clinic's registered sensors, or the nearby sensors when the registry does not apply.
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { ClinicDevicePanel } from './ClinicDevicePanel';
import { NearbySensors } from './NearbySensors';
import { useDeviceScan } from './useDeviceScan';
import './devices.css';

export function DevicesPage() {
  const { isDesktopOS } = useLayoutMode();
  // Once per opening of the page, whether the registry or the nearby list shows.
  const search = useDeviceScan(true);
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
        <ClinicDevicePanel fallback={<NearbySensors search={search} />} />
      </div>
    </div>
  );
}
