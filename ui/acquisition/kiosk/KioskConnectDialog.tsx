// The kiosk's "Connect a Device" dialog: the clinic's sensors, or the nearby ones; phones use the device picker.
import { Dialog } from 'primereact/dialog';
import { AppButton } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { BluetoothDevicesDialog } from '../devices/BluetoothDevicesDialog';
import { ClinicDevicePanel } from '../devices/ClinicDevicePanel';
import { NearbySensors } from '../devices/NearbySensors';
import { useDeviceScan } from '../devices/useDeviceScan';

export interface KioskConnectDialogProps {
  open: boolean;
  onClose: () => void;
}

export function KioskConnectDialog({ open, onClose }: KioskConnectDialogProps) {
  const { isMobile } = useLayoutMode();
  // Each opening clears the list and scans (the phone layout's picker scans for itself).
  const search = useDeviceScan(open && !isMobile);

  if (isMobile) return <BluetoothDevicesDialog open={open} onClose={onClose} />;
  return (
    <Dialog
      header="Connect a Device"
      visible={open}
      onHide={onClose}
      closable
      draggable={false}
      resizable={false}
      style={{ width: '90%', maxWidth: 1400 }}
      footer={
        <AppButton severity="secondary" onClick={onClose}>
          Close
        </AppButton>
      }
    >
      <div className="kiosk-connect-brand">
        <img src="/images/logo.svg" alt="Velmora" width={40} height={40} />
        <strong>Velmora</strong>
        <span className="kiosk-badge">Kiosk Mode</span>
      </div>
      <p>No device is connected. Connect one below to continue.</p>
      {open && <ClinicDevicePanel fallback={<NearbySensors search={search} />} />}
    </Dialog>
  );
}
