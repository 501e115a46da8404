// One nearby device with its Connect or Disconnect button.
import { useState } from 'react';
import { useStore } from 'react-redux';
import { AppButton, DeviceArt, useToast } from '../../frame/kit';
import { sessionScope } from '../../frame/scope';
import type { RootState } from '../../frame/store/stateStore';
import { clearDevice, selectDevice, setDeviceStatus } from '../../frame/store/deviceSlice';
import { useAppDispatch, useAppSelector } from '../../frame/store/storeHooks';
import { useBluetoothLink } from '../bluetooth/useBluetoothLink';
import { failureText, type LinkDevice } from '../bluetooth/sensorProfile';
import './devices.css';

export const UNNAMED_DEVICE = 'ZiduZivo Reravez';

export interface DeviceCardProps {
  device: LinkDevice;
  /** This card shows the selected device. */
  connected: boolean;
}

export function DeviceCard({ device, connected }: DeviceCardProps) {
  const dispatch = useAppDispatch();
  const store = useStore<RootState>();
  const toast = useToast();
  const status = useAppSelector((state) => state.device.status);
  const selected = useAppSelector((state) => state.device.device);
  const link = useBluetoothLink();
  const [pending, setPending] = useState(false);

  const connecting = connected && status === 'connecting';
  const otherConnecting = status === 'connecting' && !connected;
  const art = connecting ? 'connecting' : connected && status === 'connected' ? 'connected' : 'disconnected';
  const name = device.name || UNNAMED_DEVICE;

  // A connect belongs to the session and clinic it was asked in (it may finish after its list
  // has closed); one that answers after a sign-out or a switch selects nothing and lets the link go.
  const connect = async () => {
    const scope = sessionScope(store.getState);
    setPending(true);
    try {
      if (selected) await link.disconnectBluetoothDevice().catch(() => undefined);
      if (!scope.holds()) return;
      dispatch(selectDevice({ id: device.address, name: device.name, type: 'bluetooth' }));
      try {
        await link.connectBluetoothDevice(device.address);
      } catch (error) {
        dispatch(clearDevice());
        if (!scope.holds()) return;
        dispatch(setDeviceStatus('error'));
        toast.error(failureText(error));
        return;
      }
      if (!scope.holds()) {
        dispatch(clearDevice());
        await link.disconnectBluetoothDevice().catch((error: unknown) => console.warn('Disconnecting a sensor connected after its session ended failed:', error));
        return;
      }
      dispatch(setDeviceStatus('connected'));
    } finally {
      setPending(false);
    }
  };

  const disconnect = () => {
    const scope = sessionScope(store.getState);
    dispatch(clearDevice());
    link.disconnectBluetoothDevice().catch((error: unknown) => {
      console.warn('Disconnect failed:', error);
      if (scope.holds()) toast.error(failureText(error));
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
