// The signed-in frame with the sensor pieces it shows, loaded with the first signed-in page: the
// sign-in pages need none of it. The frame may not import acquisition itself, so they meet here.
import { DeviceStatusChip, LeaseKeeper } from './acquisition/devices';
import { KioskWindowLock } from './acquisition/kiosk/KioskWindowLock';
import { FramePiecesProvider, type FramePieces } from './frame/signedIn/framePieces';
import { SignedInLayout } from './frame/signedIn/SignedInLayout';

const framePieces: FramePieces = { DeviceStatusChip, LeaseKeeper, KioskWindowLock };

export const signedInFrame = (
  <FramePiecesProvider pieces={framePieces}>
    <SignedInLayout />
  </FramePiecesProvider>
);
