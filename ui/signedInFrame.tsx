// The signed-in frame with the sensor pieces it and its pages show, loaded with the first
// signed-in page: the sign-in pages need none of it. Neither the frame nor the record pages may
// import acquisition, so they meet here.
import { BluetoothDevicesDialog, DeviceStatusChip, LeaseKeeper } from './acquisition/devices';
import { KioskWindowLock } from './acquisition/kiosk/KioskWindowLock';
import { FramePiecesProvider, type FramePieces } from './frame/signedIn/framePieces';
import { SignedInLayout } from './frame/signedIn/SignedInLayout';

const framePieces: FramePieces = { DeviceStatusChip, LeaseKeeper, KioskWindowLock, BluetoothDevicesDialog };

export const signedInFrame = (
  <FramePiecesProvider pieces={framePieces}>
    <SignedInLayout />
  </FramePiecesProvider>
);
