// The device picker of the monitor, kiosk and settings screens: scans while open, stops when
// closed (or when its screen goes), and each opening starts from an empty list.
import { Dialog } from 'primereact/dialog';
import { AppButton } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { useAppSelector } from '../../frame/store/storeHooks';
import { DeviceCard } from './DeviceCard';
import { withSelectedFirst } from './syntheticDevice';
import { useDeviceScan } from './useDeviceScan';
import './devices.css';

export interface BluetoothDevicesDialogProps {
  open: boolean;
  onClose: () => void;
}

export function BluetoothDevicesDialog({ open, onClose }: BluetoothDevicesDialogProps) {
  const { devices, scanning } = useDeviceScan(open);
  const selected = useAppSelector((state) => state.device.device);
  const layout = useLayoutMode();

  const width = layout.isMobile
    ? { width: '100%', maxWidth: 400 }
    : layout.isTablet
      ? { width: 480, maxWidth: 'calc(100vw - 32px)' }
      : undefined;
  const rows = withSelectedFirst(devices, selected);

  return (
    <Dialog
      header={
        <span>
          Bluetooth Devices {scanning ? <i className="pi pi-spinner pi-spin" aria-label="Scanning" /> : null}
        </span>
      }
      visible={open}
      onHide={onClose}
      draggable={false}
      resizable={false}
      style={width}
      footer={
        <AppButton severity="secondary" onClick={onClose}>
          Close
        </AppButton>
      }
    >
      <div className="device-dialog-list">
        {rows.map((device) => (
          <DeviceCard key={device.address} device={device} connected={device.address === selected?.id} />
        ))}
      </div>
    </Dialog>
  );
}
