// A panel of nearby devices with the Scan button (and a name search for privileged staff).
import { useState } from 'react';
import { AppButton, LoadingIndicator } from '../../frame/kit';
import { useAppSelector } from '../../frame/store/storeHooks';
import type { LinkDevice } from '../bluetooth/sensorProfile';
import { DeviceCard } from './DeviceCard';
import { matchesSearch } from './matchesSearch';
import { usePrivilegedUser } from './privilegedStaff';
import './devices.css';

export interface NearbyDeviceListProps {
  title: string;
  devices: LinkDevice[];
  connectedDeviceId?: string | null;
  scanning: boolean;
  /** Receives the search text of a privileged user, else nothing. */
  onScanClicked: (search?: string) => void;
}

export const countText = (count: number, noun = 'device') => `${count} ${count === 1 ? noun : `${noun}s`}`;

export function NearbyDeviceList({ title, devices, connectedDeviceId, scanning, onScanClicked }: NearbyDeviceListProps) {
  const privileged = usePrivilegedUser();
  const connecting = useAppSelector((state) => state.device.status === 'connecting');
  const [search, setSearch] = useState('');

  const shown = privileged
    ? devices.filter((d) => d.address === connectedDeviceId || matchesSearch(search, d.name, d.address))
    : devices;
  const scan = () => onScanClicked(privileged ? search : undefined);

  return (
    <section className="device-panel" data-testid="nearby-device-list">
      <div className="device-panel-head">
        <div>
          <h2 className="device-panel-title">{title}</h2>
          <p className="device-panel-subtitle">{`${countText(devices.length)} found`}</p>
        </div>
        <AppButton loading={scanning} disabled={connecting} onClick={scan} icon="pi pi-search">
          {scanning ? 'Scanning...' : 'Scan'}
        </AppButton>
      </div>
      {privileged ? (
        <input
          id="devices-search"
          className="app-input"
          value={search}
          placeholder="Search by name, then press Enter or Scan"
          onChange={(event) => setSearch(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !scanning && !connecting) scan();
          }}
        />
      ) : null}
      {devices.length > 0 && shown.length === 0 ? (
        <div className="device-empty">{`No devices match "${search.trim()}"`}</div>
      ) : shown.length > 0 ? (
        <div className="device-grid">
          {shown.map((device) => (
            <DeviceCard key={device.address} device={device} connected={device.address === connectedDeviceId} />
          ))}
        </div>
      ) : scanning ? (
        <LoadingIndicator />
      ) : (
        <div className="device-empty">
          <div className="device-empty-title">No Devices Found</div>
          <div>{`Click scan to search for available ${title.toLowerCase()}`}</div>
        </div>
      )}
    </section>
  );
}
