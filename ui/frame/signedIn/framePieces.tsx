// What the signed-in frame and the pages inside it show of the sensor, handed in by the
// top-level composition (neither the frame nor the record pages may reach into acquisition).
import { createContext, useContext, type ComponentType, type ReactNode } from 'react';
import type { DeviceStatus } from '../store/deviceSlice';

export interface FramePieces {
  DeviceStatusChip: ComponentType<{ status?: DeviceStatus; deviceType?: string; parts?: 'status' | 'chips' }>;
  LeaseKeeper: ComponentType;
  /** Mounted beside the kiosk page while it shows: keeps the window locked. */
  KioskWindowLock: ComponentType;
  /** The sensor picker: scans while open. */
  BluetoothDevicesDialog: ComponentType<{ open: boolean; onClose: () => void }>;
}

const Nothing = () => null;
const FramePiecesContext = createContext<FramePieces>({
  DeviceStatusChip: Nothing,
  LeaseKeeper: Nothing,
  KioskWindowLock: Nothing,
  BluetoothDevicesDialog: Nothing,
});

export function FramePiecesProvider({ pieces, children }: { pieces: FramePieces; children?: ReactNode }) {
  return <FramePiecesContext.Provider value={pieces}>{children}</FramePiecesContext.Provider>;
}

export const useFramePieces = (): FramePieces => useContext(FramePiecesContext);
