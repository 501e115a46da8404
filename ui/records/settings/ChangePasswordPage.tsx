// "/change-password": changes the identity provider's password after re-authenticating.
import { useState } from 'react';
import { AppButton, useStackBack, useToast } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import { useAppSelector } from '../../frame/store/storeHooks';
import { AdminFrame } from '../common/AdminFrame';
import { useAdminServices } from '../common/AdminServices';
import { passwordChangeError, passwordProblem, type PasswordForm } from './passwordChange';

function PasswordInput({ id, label, placeholder, value, onChange, disabled }: { id: string; label: string; placeholder: string; value: string; onChange(v: string): void; disabled: boolean }) {
  const [shown, setShown] = useState(false);
  return (
    <div className="form-field form-field-dark">
      <label htmlFor={id}>{label}</label>
      <span className="admin-person">
        <input id={id} className="form-field-control p-inputtext" type={shown ? 'text' : 'password'} placeholder={placeholder} value={value} disabled={disabled} onChange={(e) => onChange(e.target.value)} />
        <button type="button" className="records-icon-button" aria-label={shown ? `Hide ${label.toLowerCase()}` : `Show ${label.toLowerCase()}`} onClick={() => setShown(!shown)}>
          <i className={shown ? 'pi pi-eye-slash' : 'pi pi-eye'} aria-hidden="true" />
        </button>
      </span>
    </div>
  );
}

export function ChangePasswordPage() {
  const back = useStackBack();
  const toast = useToast();
  const { password } = useAdminServices();
  const storedEmail = useAppSelector((state) => state.auth.user.email);
  const [form, setForm] = useState<PasswordForm>({ current: '', next: '', confirm: '' });
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const answerScope = usePageScope();

  const submit = async () => {
    const email = password.currentEmail();
    const problem = passwordProblem(form, email);
    if (problem || !email) {
      setError(problem ?? '');
      return;
    }
    setError('');
    const scope = answerScope();
    setBusy(true);
    try {
      await password.reauthenticateWithPassword(email, form.current);
      await password.changePassword(form.next);
      if (!scope.holds()) return;
      toast.success('Your password has been updated.');
      back();
    } catch (failure) {
      if (scope.holds()) setError(passwordChangeError(failure));
    } finally {
      if (scope.holds()) setBusy(false);
    }
  };

  const field = (key: keyof PasswordForm) => (value: string) => setForm((f) => ({ ...f, [key]: value }));
  return (
    <AdminFrame title="Change Password" line="Update the password for your account" back={{ label: 'Go back', onClick: back }}>
      <section className="admin-card admin-form">
        <div>
          <h2 className="admin-card-title">Account Security</h2>
          <p className="admin-card-line">{storedEmail}</p>
        </div>
        {error ? (
          <div className="admin-error-box" role="alert">
            {error}
          </div>
        ) : null}
        <PasswordInput id="password-current" label="Current password" placeholder="Enter your current password" value={form.current} onChange={field('current')} disabled={busy} />
        <PasswordInput id="password-new" label="New password" placeholder="Enter your new password" value={form.next} onChange={field('next')} disabled={busy} />
        <PasswordInput id="password-confirm" label="Confirm new password" placeholder="Re-enter your new password" value={form.confirm} onChange={field('confirm')} disabled={busy} />
        <p className="admin-note">Password must be at least 8 characters long.</p>
        <AppButton loading={busy} disabled={busy} onClick={() => void submit()}>
          {busy ? 'Updating...' : 'Update Password'}
        </AppButton>
      </section>
    </AdminFrame>
  );
}
