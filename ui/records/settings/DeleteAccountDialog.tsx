// The account deletion dialog: confirmation word, billing blockers and the final deactivation.
import { useEffect, useState } from 'react';
import { Dialog } from 'primereact/dialog';
import { AppButton, CancelButton } from '../../frame/kit';
import { getPlatform } from '../../frame/platform/platformInfo';
import { confirmsDeletion, deletionFailure, type DeletionBlocker } from './accountDeletion';

export interface DeleteAccountDialogProps {
  visible: boolean;
  onClose(): void;
  deleteAccount(): Promise<unknown>;
  afterDelete(): Promise<void> | void;
  openBilling(): void;
}

/** The dialog's own state; the page empties it each time it opens the dialog. */
export function DeleteAccountDialog({ visible, onClose, deleteAccount, afterDelete, openBilling }: DeleteAccountDialogProps) {
  const [typed, setTyped] = useState('');
  const [error, setError] = useState('');
  const [blockers, setBlockers] = useState<DeletionBlocker[]>([]);
  const [deleting, setDeleting] = useState(false);
  const phone = ['ios', 'android'].includes(getPlatform());

  // Every opening starts empty; a closed dialog keeps what it showed.
  useEffect(() => {
    if (!visible) return;
    setTyped('');
    setError('');
    setBlockers([]);
  }, [visible]);

  const run = async () => {
    if (!confirmsDeletion(typed)) return;
    setError('');
    setBlockers([]);
    setDeleting(true);
    try {
      await deleteAccount();
      onClose();
      await afterDelete();
    } catch (failure) {
      const shown = deletionFailure(failure);
      setBlockers(shown.blockers);
      setError(shown.text);
    } finally {
      setDeleting(false);
    }
  };

  return (
    <Dialog
      header="Delete Account"
      visible={visible}
      onHide={() => !deleting && onClose()}
      closable={!deleting}
      closeOnEscape={!deleting}
      draggable={false}
      resizable={false}
      style={{ width: '400px', maxWidth: '90vw' }}
    >
      <div className="admin-form">
        <p className="admin-card-line">This deactivates your account and signs you out. You will not be able to log back in.</p>
        {error ? (
          <div className="admin-error-box" role="alert">
            {error}
          </div>
        ) : null}
        {blockers.length > 0 ? (
          <div className="admin-error-box" data-testid="deletion-blockers">
            <div>Settle billing before deleting your account</div>
            <ul>
              {blockers.map((b, i) => (
                <li key={`${i}-${b.organizationName}`}>
                  <strong>{b.organizationName}</strong>
                  {' — '}
                  {phone ? 'cancel its device order' : 'pay or cancel its device order'}
                </li>
              ))}
            </ul>
            {phone ? (
              <div>Billing can't be changed in this app. Use Velmora on the web or on desktop.</div>
            ) : (
              <button
                type="button"
                className="admin-link"
                onClick={() => {
                  onClose();
                  openBilling();
                }}
              >
                Open Billing
              </button>
            )}
          </div>
        ) : null}
        <div className="admin-info-box">
          <span>
            {phone
              ? 'A clinic owner must first pay or cancel the clinic’s open device orders, using Velmora on the web or on desktop. The clinic’s other members lose access when the account is deleted.'
              : 'A clinic owner must first pay or cancel the clinic’s open device orders in Billing. The clinic’s other members lose access when the account is deleted.'}
          </span>
          <span>Reports, sessions and patient records stay in the system — they are medical records and are retained as required by law.</span>
          <span>Contact support if you need your account restored.</span>
        </div>
        <div className="form-field form-field-dark">
          <label htmlFor="delete-confirm">
            Type <strong>DELETE</strong> to confirm
          </label>
          <input id="delete-confirm" className="p-inputtext form-field-control" placeholder="DELETE" value={typed} disabled={deleting} onChange={(e) => setTyped(e.target.value)} />
        </div>
        <div className="admin-buttons">
          <CancelButton disabled={deleting} onClick={onClose} />
          <AppButton severity="danger" loading={deleting} disabled={deleting || !confirmsDeletion(typed)} onClick={() => void run()}>
            {deleting ? 'Deleting...' : 'Delete'}
          </AppButton>
        </div>
      </div>
    </Dialog>
  );
}
