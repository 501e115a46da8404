// One nearby device with its Connect or Disconnect button.
import { useState } from 'react';
import { AppButton, useToast } from '../../frame/kit';
import { clearDevice, selectDevice, setDeviceStatus } from '../../frame/store/deviceSlice';
import { useAppDispatch, useAppSelector } from '../../frame/store/storeHooks';
import { useBluetoothLink } from '../bluetooth/useBluetoothLink';
import { failureText, type LinkDevice } from '../bluetooth/sensorProfile';
import { DeviceArt } from './DeviceArt';
import './devices.css';

export const UNNAMED_DEVICE = 'ZiduZivo Reravez';

export interface DeviceCardProps {
  device: LinkDevice;
  /** This card shows the selected device. */
  connected: boolean;
}

export function DeviceCard({ device, connected }: DeviceCardProps) {
  const dispatch = useAppDispatch();
  const toast = useToast();
  const status = useAppSelector((state) => state.device.status);
  const selected = useAppSelector((state) => state.device.device);
  const link = useBluetoothLink();
  const [pending, setPending] = useState(false);

  const connecting = connected && status === 'connecting';
  const otherConnecting = status === 'connecting' && !connected;
  const art = connecting ? 'connecting' : connected && status === 'connected' ? 'connected' : 'disconnected';
  const name = device.name || UNNAMED_DEVICE;

  const connect = async () => {
    setPending(true);
    try {
      if (selected) await link.disconnectBluetoothDevice().catch(() => undefined);
      dispatch(selectDevice({ id: device.address, name: device.name, type: 'bluetooth' }));
      try {
        await link.connectBluetoothDevice(device.address);
        dispatch(setDeviceStatus('connected'));
      } catch (error) {
        dispatch(clearDevice());
        dispatch(setDeviceStatus('error'));
        toast.error(failureText(error));
      }
    } finally {
      setPending(false);
    }
  };

  const disconnect = () => {
    dispatch(clearDevice());
    link.disconnectBluetoothDevice().catch((error: unknown) => {
      console.warn('Disconnect failed:', error);
      toast.error(failureText(error));
    });
    dispatch(setDeviceStatus('disconnected'));
  };

  const busy = connecting || pending;
  const label = connected && !busy ? 'Disconnect' : busy ? 'Connecting...' : 'Connect';
  return (
    <div className="device-card" data-testid="device-card" data-address={device.address}>
      <DeviceArt status={art} size={160} interactive={false} />
      <div className="device-card-name">{name}</div>
      {connected && !busy ? <div className="device-card-label device-card-label-connected">Connected</div> : null}
      <AppButton
        severity={connected && !busy ? 'danger' : 'primary'}
        loading={busy}
        disabled={otherConnecting}
        className={otherConnecting ? 'device-card-button-dimmed' : undefined}
        onClick={() => (connected ? disconnect() : void connect())}
      >
        {label}
      </AppButton>
    </div>
  );
}
