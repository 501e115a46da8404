// A finished scan whose upload failed, kept for a resend in this window only; never stored.
import { createSlice, type PayloadAction } from '@reduxjs/toolkit';

export interface KeptScan {
  patientId: number | string;
  patientName: string;
  organizationId: number | string;
  userId: number | string | null;
  /** The upload body exactly as first built (JSON-safe). */
  body: Record<string, unknown>;
  /** When the scan ended, ISO text. */
  keptAt: string;
}

export interface KeptScanState {
  scan: KeptScan | null;
  /** A scan body is being posted; held here so that a later visit of the page cannot send a second. */
  sending: boolean;
}

const keptScanSlice = createSlice({
  name: 'keptScan',
  initialState: (): KeptScanState => ({ scan: null, sending: false }),
  reducers: {
    keepScan(state, action: PayloadAction<KeptScan>) {
      state.scan = action.payload;
    },
    clearKeptScan(state) {
      state.scan = null;
    },
    setScanSending(state, action: PayloadAction<boolean>) {
      state.sending = action.payload;
    },
  },
});

export const { keepScan, clearKeptScan, setScanSending } = keptScanSlice.actions;
export const keptScanReducer = keptScanSlice.reducer;
