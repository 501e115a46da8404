// The sensor link hook: scan, connect, battery and ECG notifications over BleBackend, with
// per-instance flags beside the shared selected device, and the demo sensor for demo accounts.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useSelector, useStore } from 'react-redux';
import { useToast } from '../../frame/kit';
import { getPlatform } from '../../frame/platform/platformInfo';
import { clearDevice } from '../../frame/store/deviceSlice';
import type { RootState } from '../../frame/store/stateStore';
import { DemoEcgSimulator } from '../../signal';
import { BleBackend, type BleBackendApi } from './bleBackend';
import { BleUnsupportedError, type Bytes } from './records';
import { pageScanningFlag, type ScanningFlagHub } from './scanningFlag';
import {
  BATTERY_LEVEL_CHARACTERISTIC,
  candidateList,
  DEMO_ADDRESS,
  DEMO_BATTERY_LEVEL,
  DEMO_SENSOR_LOCATION,
  demoDevice,
  ECG_CHARACTERISTIC,
  failureText,
  isDemoUser,
  LinkTexts,
  UNKNOWN_SENSOR_LOCATION,
  type LinkDevice,
} from './sensorProfile';

declare global {
  interface Window {
    /** Set once some screen of this page has initialised Bluetooth. */
    __BLUETOOTH_INIT__?: boolean;
  }
}

export type EcgPacket = Bytes | Uint8Array;

export interface BluetoothLinkApi {
  scanBluetoothDevices(onDevices: (devices: LinkDevice[]) => void, timeout?: number, namePrefix?: string): Promise<void>;
  stopBluetoothScan(): Promise<void>;
  scanningBluetoothDevices: boolean;
  connectBluetoothDevice(address: string): Promise<true>;
  disconnectBluetoothDevice(): Promise<true>;
  connected: boolean;
  connectedDevice: string | undefined;
  startHeartRateNotifications(onData: (packet: EcgPacket) => void, onError: (text: string) => void): Promise<void>;
  stopHeartRateNotifications(): Promise<void>;
  isReceivingData: boolean;
  batteryLevel: number | null;
  sensorLocation: string;
  readBatteryLevel(): Promise<number | null>;
  isVelmoraPulse: boolean;
}

export interface BluetoothLinkOptions {
  backend?: BleBackendApi;
  scanningFlag?: ScanningFlagHub;
}

/** A state value with a ref that async operations read without waiting for a render. */
function useMirrored<T>(initial: T): [T, { readonly current: T }, (value: T) => void] {
  const [value, setValue] = useState(initial);
  const ref = useRef(initial);
  const set = useMemo(
    () => (next: T) => {
      ref.current = next;
      setValue(next);
    },
    [],
  );
  return [value, ref, set];
}

export function useBluetoothLink(options: BluetoothLinkOptions = {}): BluetoothLinkApi {
  const backend = options.backend ?? BleBackend;
  const scanningFlag = options.scanningFlag ?? pageScanningFlag;
  const store = useStore<RootState>();
  const toast = useToast();

  const [scanning, setScanning] = useState(false);
  const [connected, , setConnected] = useMirrored(false);
  const [isReceivingData, receivingRef, setReceiving] = useMirrored(false);
  const [batteryLevel, , setBatteryLevel] = useMirrored<number | null>(null);
  const [sensorLocation, , setSensorLocation] = useMirrored(UNKNOWN_SENSOR_LOCATION);
  const [isVelmoraPulse, , setVelmoraPulse] = useMirrored(false);
  const [initialised, setInitialised] = useState(() => typeof window !== 'undefined' && window.__BLUETOOTH_INIT__ === true);
  const connectedDevice = useSelector((state: RootState) => state.device.device?.id);

  const simulatorRef = useRef<DemoEcgSimulator | null>(null);
  const onDataRef = useRef<((packet: EcgPacket) => void) | null>(null);
  const onErrorRef = useRef<((text: string) => void) | null>(null);
  // This instance connected the demo sensor; the card clears the selection before it disconnects.
  const demoConnectedRef = useRef(false);

  useEffect(() => {
    if (!initialised) return undefined;
    return scanningFlag.subscribe(setScanning);
  }, [initialised, scanningFlag]);

  useEffect(() => () => simulatorRef.current?.stop(), []);

  const api = useMemo(() => {
    const selected = () => store.getState().device.device;
    const demoMode = () => isDemoUser(store.getState().auth.user.id);
    const demoLinkActive = () => demoMode() && (selected()?.id === DEMO_ADDRESS || demoConnectedRef.current);
    const simulator = () => (simulatorRef.current ??= new DemoEcgSimulator());

    const stopHeartRateNotifications = async (): Promise<void> => {
      if (demoLinkActive()) {
        simulator().stop();
        setReceiving(false);
        return;
      }
      try {
        await backend.unsubscribe(ECG_CHARACTERISTIC);
        setReceiving(false);
      } catch (error) {
        console.warn('Stopping ECG notifications failed:', error);
      }
    };

    const disconnectBluetoothDevice = async (): Promise<true> => {
      if (receivingRef.current) await stopHeartRateNotifications();
      if (demoLinkActive()) simulator().stop();
      else await backend.disconnect();
      demoConnectedRef.current = false;
      setConnected(false);
      setReceiving(false);
      setBatteryLevel(null);
      setSensorLocation(UNKNOWN_SENSOR_LOCATION);
      setVelmoraPulse(false);
      return true;
    };

    const readBattery = async (): Promise<number | null> => {
      const value = await backend.read(BATTERY_LEVEL_CHARACTERISTIC);
      if (!Array.isArray(value) || value.length === 0) return null;
      setBatteryLevel(value[0]);
      return value[0];
    };

    return {
      async scanBluetoothDevices(onDevices: (devices: LinkDevice[]) => void, timeout = 10_000, namePrefix?: string) {
        if (demoMode()) {
          onDevices([demoDevice()]);
          return;
        }
        try {
          await backend.ensureBluetooth();
          window.__BLUETOOTH_INIT__ = true;
          setInitialised(true);
          const platform = getPlatform();
          await backend.startScan((devices) => onDevices(candidateList(devices, platform)), timeout, namePrefix);
        } catch (error) {
          const text = failureText(error);
          if (error instanceof BleUnsupportedError) toast.error(error.message);
          else if (text.toLowerCase().includes('permission')) toast.error(LinkTexts.permissionNeeded);
          console.warn('Bluetooth scan failed:', error);
        }
      },

      async stopBluetoothScan() {
        if (demoMode()) return;
        await backend.stopScan();
      },

      async connectBluetoothDevice(address: string): Promise<true> {
        if (demoMode() && address === DEMO_ADDRESS) {
          demoConnectedRef.current = true;
          setConnected(true);
          setVelmoraPulse(true);
          setBatteryLevel(DEMO_BATTERY_LEVEL);
          setSensorLocation(DEMO_SENSOR_LOCATION);
          return true;
        }
        const current = selected();
        if (current && current.id !== address) {
          try {
            await disconnectBluetoothDevice();
          } catch (error) {
            console.warn('Disconnecting the previous device failed:', error);
          }
        }
        await backend.connect(address, () => {
          setConnected(false);
          setReceiving(false);
          store.dispatch(clearDevice());
        });
        setConnected(true);
        setVelmoraPulse(true);
        try {
          await readBattery();
        } catch (error) {
          console.warn('Reading the battery level failed:', error);
        }
        return true;
      },

      disconnectBluetoothDevice,

      async startHeartRateNotifications(onData: (packet: EcgPacket) => void, onError: (text: string) => void) {
        const device = selected();
        if (!device) {
          onError(LinkTexts.noDevice);
          return;
        }
        onDataRef.current = onData;
        onErrorRef.current = onError;
        const deliver = (packet: EcgPacket) => onDataRef.current?.(packet);
        if (demoLinkActive()) {
          setReceiving(true);
          simulator().start(deliver);
          return;
        }
        try {
          const services = await backend.listServices(device.id);
          console.debug('Sensor services:', services);
          await backend.unsubscribe(ECG_CHARACTERISTIC).catch(() => undefined);
          await backend.subscribe(ECG_CHARACTERISTIC, deliver);
          setVelmoraPulse(true);
          setReceiving(true);
        } catch (error) {
          console.warn('Starting ECG notifications failed:', error);
          toast.error(LinkTexts.characteristicMissing);
          onErrorRef.current?.(LinkTexts.notificationsFailed);
          setReceiving(false);
        }
      },

      stopHeartRateNotifications,

      async readBatteryLevel(): Promise<number | null> {
        if (!selected()) return null;
        if (demoLinkActive()) {
          setBatteryLevel(DEMO_BATTERY_LEVEL);
          return DEMO_BATTERY_LEVEL;
        }
        try {
          return await readBattery();
        } catch (error) {
          console.warn('Reading the battery level failed:', error);
          return null;
        }
      },
    };
  }, [backend, store, toast, receivingRef, setConnected, setReceiving, setBatteryLevel, setSensorLocation, setVelmoraPulse]);

  return {
    ...api,
    scanningBluetoothDevices: scanning,
    connected,
    connectedDevice,
    isReceivingData,
    batteryLevel,
    sensorLocation,
    isVelmoraPulse,
  };
}

/** The name the screens know the hook by. */
export const BluetoothLink = useBluetoothLink;
