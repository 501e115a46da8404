// The staff exit of kiosk mode (re-authentication of the signed-in user).
import type { JSX } from 'react';
import { Dialog } from 'primereact/dialog';

export function StaffExitDialog(props: { visible: boolean; onHide: () => void }): JSX.Element {
  return (
    <Dialog header="Exit Kiosk Mode" visible={props.visible} onHide={props.onHide} draggable={false} resizable={false} blockScroll>
      <p>Verify your identity to return to the clinician dashboard.</p>
    </Dialog>
  );
}
