// This window's sensor link and scan context; never stored.
import { createSelector, createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { emptyPatient, patientFromStored, storedPatient, type Patient, type StoredPatient } from '../domain';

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
  /** The chosen patient as plain data; selectChosenPatient reads it with its dates. */
  patient: StoredPatient;
  lease: DeviceLease | null;
}

export const initialDeviceState = (): DeviceState => ({
  status: 'disconnected',
  device: null,
  batteryLevel: null,
  patient: storedPatient(emptyPatient()),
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
    // Takes the patient with its dates; the action already carries the plain form.
    setPatient: {
      reducer(state, action: PayloadAction<StoredPatient>) {
        state.patient = action.payload;
      },
      prepare: (patient: Patient) => ({ payload: storedPatient(patient) }),
    },
    clearPatient(state) {
      state.patient = storedPatient(emptyPatient());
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

/** The chosen patient with its dates; the same object until another patient is chosen. */
export const selectChosenPatient = createSelector(
  [(state: { device: DeviceState }) => state.device.patient],
  patientFromStored,
);
