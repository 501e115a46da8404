// Tells the user a newer version exists and installs it; a required update cannot be put off.
import { useEffect, useState } from 'react';
import { Dialog } from 'primereact/dialog';
import { Button } from 'primereact/button';
import { useMountScope } from '../scope/usePageScope';
import { updateCheckFor, type UpdateOffer } from './updateOffer';
import './updatePrompt.css';

export const DISMISSED_KEY = 'appUpdateDismissed';
export const INSTALL_FAILED = 'The update could not be installed. Try again.';

function dismissedVersion(): string | null {
  try {
    return window.localStorage.getItem(DISMISSED_KEY);
  } catch {
    return null;
  }
}

export interface UpdatePromptProps {
  /** The check to run once at mount; the platform's own by default. */
  check?: (() => Promise<UpdateOffer | null>) | null;
}

export function UpdatePrompt({ check }: UpdatePromptProps = {}) {
  const [offer, setOffer] = useState<UpdateOffer | null>(null);
  const [dismissed, setDismissed] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  const mountScope = useMountScope();
  useEffect(() => {
    const run = check === undefined ? updateCheckFor() : check;
    if (!run) return;
    // An answer after the prompt has gone is dropped; a sign-out meanwhile does not matter to it.
    const scope = mountScope();
    run().then(
      (found) => {
        if (scope.holds()) setOffer(found);
      },
      () => undefined, // a failed check stays silent for this load
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps -- one check per mount, whatever the props do later
  }, []);

  if (!offer) return null;
  const shown = offer.required || (!dismissed && offer.version !== dismissedVersion());
  if (!shown) return null;

  const later = () => {
    if (offer.version !== '') {
      try {
        window.localStorage.setItem(DISMISSED_KEY, offer.version);
      } catch {
        // storage refused: hidden for this load only
      }
    }
    setDismissed(true);
  };

  const update = async () => {
    setBusy(true);
    setError('');
    try {
      await offer.install();
    } catch {
      setError(INSTALL_FAILED);
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog
      visible
      modal
      showHeader={false}
      closable={false}
      closeOnEscape={false}
      dismissableMask={false}
      draggable={false}
      resizable={false}
      onHide={() => undefined}
      className="update-prompt"
      maskClassName="update-prompt-mask"
      style={{ width: 'min(26rem, 92vw)' }}
    >
      <div className="update-prompt-body" data-testid="update-prompt">
        <div className="update-prompt-icon" aria-hidden="true">
          <i className="pi pi-download" />
        </div>
        <h2 className="update-prompt-title">{offer.required ? 'Update required' : 'Update available'}</h2>
        <p className="update-prompt-text">
          {offer.required
            ? 'This version of Velmora is no longer supported. Update to keep using it.'
            : `Velmora ${offer.version} is available.`}
        </p>
        {offer.notes ? <div className="update-prompt-notes">{offer.notes}</div> : null}
        {error ? <p className="update-prompt-error">{error}</p> : null}
        <Button
          className="update-prompt-update"
          label={busy ? 'Updating' : 'Update'}
          loading={busy}
          disabled={busy}
          onClick={() => void update()}
        />
        {offer.required ? null : (
          <Button className="update-prompt-later" label="Later" text disabled={busy} onClick={later} />
        )}
      </div>
    </Dialog>
  );
}
