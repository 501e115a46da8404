// The connection pill and the Bluetooth and battery chips of the top bar and the kiosk.
import { useEffect, useRef } from 'react';
import { useToast } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import { setBatteryLevel, type DeviceStatus } from '../../frame/store/deviceSlice';
import { useAppDispatch, useAppSelector } from '../../frame/store/storeHooks';
import { useBluetoothLink } from '../bluetooth/useBluetoothLink';
import { failureText } from '../bluetooth/sensorProfile';
import './devices.css';

export const BATTERY_POLL_MS = 30_000;

export const STATUS_STYLE: Record<DeviceStatus, { label: string; text: string; dot: string }> = {
  connected: { label: 'Connected', text: '#34C759', dot: '#34C759' },
  connecting: { label: 'Connecting', text: '#FF9500', dot: '#FF9500' },
  disconnected: { label: 'Disconnected', text: '#86868b', dot: '#d1d1d6' },
  error: { label: 'Error', text: '#FF3B30', dot: '#FF3B30' },
};

export interface DeviceStatusChipProps {
  status?: DeviceStatus;
  deviceType?: string;
  parts?: 'status' | 'chips';
}

function BluetoothSymbol() {
  return (
    <svg width="10" height="14" viewBox="0 0 10 16" aria-hidden="true">
      <path d="M1 4.5l8 7-4 3.5V1l4 3.5-8 7" fill="none" stroke="currentColor" strokeWidth="1.6" strokeLinejoin="round" />
    </svg>
  );
}

export function DeviceStatusChip({ status, deviceType, parts }: DeviceStatusChipProps) {
  const style = STATUS_STYLE[status ?? 'disconnected'] ?? STATUS_STYLE.disconnected;
  const batteryLevel = useAppSelector((state) => state.device.batteryLevel);
  const dispatch = useAppDispatch();
  const toast = useToast();
  const { readBatteryLevel } = useBluetoothLink();
  const bluetooth = deviceType === 'bluetooth';
  const polls = parts !== 'status' && bluetooth && status === 'connected';
  const answerScope = usePageScope(polls);
  // The level only decides the first reading; a new reading must not restart the timer.
  const hasLevel = useRef(false);
  hasLevel.current = batteryLevel !== null;

  useEffect(() => {
    if (!polls) return undefined;
    const read = () => {
      // A reading that answers after the chip, the sensor's connection or the session has gone is no reading of it.
      const scope = answerScope();
      readBatteryLevel().then(
        (level) => scope.holds() && dispatch(setBatteryLevel(level)),
        (error: unknown) => scope.holds() && toast.error(failureText(error)),
      );
    };
    if (!hasLevel.current) read();
    const timer = setInterval(read, BATTERY_POLL_MS);
    return () => clearInterval(timer);
  }, [polls, readBatteryLevel, dispatch, toast, answerScope]);

  return (
    <span className="device-status-row" data-testid="device-status-chip">
      {parts !== 'chips' ? (
        <span className="device-status-pill" data-status={status ?? 'disconnected'} style={{ color: style.text, background: `${style.dot}35` }}>
          <span
            className={`device-status-dot${status === 'connecting' ? ' device-status-dot-pulse' : ''}`}
            style={{ background: style.dot }}
            aria-hidden="true"
          />
          {style.label}
        </span>
      ) : null}
      {parts !== 'status' && bluetooth ? (
        <>
          <span className="device-chip" data-testid="ble-chip">
            <BluetoothSymbol />
            BLE
          </span>
          {batteryLevel !== null ? (
            <span className="device-chip" data-testid="battery-chip">
              {`${batteryLevel}%`}
            </span>
          ) : null}
        </>
      ) : null}
    </span>
  );
}
