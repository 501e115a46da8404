// This window's sensor link and scan context; never stored.
import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { emptyPatient, type Patient } from '../domain';

export type DeviceStatus = 'disconnected' | 'connecting' | 'connected' | 'error';

export interface SelectedDevice {
  /** The sensor's Bluetooth address as the link layer reports it. */
  id: string;
  name: string;
  type: 'bluetooth' | string;
}

export interface DeviceLease {
  deviceId: number | string;
  organizationId: number | string;
  token: string;
}

export interface DeviceState {
  status: DeviceStatus;
  device: SelectedDevice | null;
  batteryLevel: number | null;
  patient: Patient;
  lease: DeviceLease | null;
}

export const initialDeviceState = (): DeviceState => ({
  status: 'disconnected',
  device: null,
  batteryLevel: null,
  patient: emptyPatient(),
  lease: null,
});

const deviceSlice = createSlice({
  name: 'device',
  initialState: initialDeviceState,
  reducers: {
    selectDevice(state, action: PayloadAction<SelectedDevice>) {
      state.device = action.payload;
      state.status = 'connecting';
    },
    clearDevice(state) {
      state.device = null;
      state.status = 'disconnected';
      state.batteryLevel = null;
    },
    setDeviceStatus(state, action: PayloadAction<DeviceStatus>) {
      state.status = action.payload;
    },
    setBatteryLevel(state, action: PayloadAction<number | null>) {
      state.batteryLevel = action.payload;
    },
    setPatient(state, action: PayloadAction<Patient>) {
      state.patient = action.payload;
    },
    clearPatient(state) {
      state.patient = emptyPatient();
    },
    setLease(state, action: PayloadAction<DeviceLease>) {
      state.lease = action.payload;
    },
    clearLease(state) {
      state.lease = null;
    },
  },
});

export const {
  selectDevice,
  clearDevice,
  setDeviceStatus,
  setBatteryLevel,
  setPatient,
  clearPatient,
  setLease,
  clearLease,
} = deviceSlice.actions;
export const deviceReducer = deviceSlice.reducer;
