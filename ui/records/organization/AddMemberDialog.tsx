// The "Add Member" dialog: name, address and role of the person to invite.
import { useState } from 'react';
import { Dialog } from 'primereact/dialog';
import { AppButton, CancelButton, FormField } from '../../frame/kit';
import { emptyInvite, type InviteForm } from './useOrganizationAdmin';

export interface AddMemberDialogProps {
  visible: boolean;
  sending: boolean;
  onClose(): void;
  onInvite(form: InviteForm): Promise<boolean>;
}

export function AddMemberDialog({ visible, sending, onClose, onInvite }: AddMemberDialogProps) {
  const [form, setForm] = useState<InviteForm>(emptyInvite);
  const close = () => {
    if (!sending) onClose();
  };
  const submit = async () => {
    if (await onInvite(form)) {
      setForm(emptyInvite());
      onClose();
    }
  };
  return (
    <Dialog
      header="Add Member"
      visible={visible}
      onHide={close}
      closable={!sending}
      closeOnEscape={!sending}
      draggable={false}
      resizable={false}
      style={{ width: '400px', maxWidth: '90vw' }}
    >
      <div className="admin-form">
        <FormField id="invite-name" placeholder="Full name" value={form.fullName} onChangeText={(fullName) => setForm({ ...form, fullName })} />
        <FormField id="invite-email" placeholder="name@clinic.com" value={form.email} onChangeText={(email) => setForm({ ...form, email })} />
        <div className="admin-tabs" role="radiogroup" aria-label="Role">
          {(['admin', 'member'] as const).map((role) => (
            <button
              key={role}
              type="button"
              role="radio"
              className="admin-tab"
              aria-checked={form.role === role}
              aria-selected={form.role === role}
              onClick={() => setForm({ ...form, role })}
            >
              {role === 'admin' ? 'Admin' : 'Member'}
            </button>
          ))}
        </div>
        <p className="admin-note">They get an email with a link. They sign in with this address and accept or decline there.</p>
        <div className="admin-buttons">
          <CancelButton disabled={sending} onClick={close} />
          <AppButton loading={sending} disabled={sending} onClick={() => void submit()}>
            Invite
          </AppButton>
        </div>
      </div>
    </Dialog>
  );
}
