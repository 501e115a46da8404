// The signed-in state: who, which organization, and the scan and kiosk preferences.
import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { buildOrganization, buildUser, emptyOrganization, emptyUser, type HrSessionDuration, type Organization, type User } from '../domain';

export interface SessionState {
  user: User;
  hrSessionDuration: HrSessionDuration;
  organization: Organization;
  organizations: Organization[];
  kioskMode: boolean;
  showAllNearbyDevices: boolean;
}

export const initialSessionState = (): SessionState => ({
  user: emptyUser(),
  hrSessionDuration: 90,
  organization: emptyOrganization(),
  organizations: [],
  kioskMode: false,
  showAllNearbyDevices: true,
});

type ServerRecord = Record<string, unknown>;

const sessionSlice = createSlice({
  name: 'auth',
  initialState: initialSessionState,
  reducers: {
    setUser(state, action: PayloadAction<ServerRecord | null>) {
      state.user = buildUser(action.payload);
    },
    setOrganization(state, action: PayloadAction<ServerRecord | null>) {
      state.organization = buildOrganization(action.payload);
    },
    setOrganizations(state, action: PayloadAction<ServerRecord[]>) {
      state.organizations = action.payload.map((record) => buildOrganization(record));
    },
    setHrSessionDuration(state, action: PayloadAction<HrSessionDuration>) {
      state.hrSessionDuration = action.payload;
    },
    setKioskMode(state, action: PayloadAction<boolean>) {
      state.kioskMode = action.payload;
    },
    setShowAllNearbyDevices(state, action: PayloadAction<boolean>) {
      state.showAllNearbyDevices = action.payload;
    },
  },
});

export const { setUser, setOrganization, setOrganizations, setHrSessionDuration, setKioskMode, setShowAllNearbyDevices } =
  sessionSlice.actions;
export const sessionReducer = sessionSlice.reducer;

/** False only when the slice holds false; a value missing from an older stored slice counts as true. */
export function selectShowAllNearbyDevices(state: Partial<SessionState>): boolean {
  return state.showAllNearbyDevices !== false;
}
