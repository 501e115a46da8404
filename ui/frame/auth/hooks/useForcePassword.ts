// "/auth/force-password": replaces the temporary password and tells the server; the old one
// is put back when the server cannot be told.
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { signInErrorMessage } from '../../identity/signInErrorText';
import { bothHold, sessionScope } from '../../scope/answerScope';
import { useMountScope } from '../../scope/usePageScope';
import { clearTempPassword, getTempPassword, hasTempPassword } from '../../session/tempPasswordHolder';
import { useSessionActions } from '../../session/useSessionActions';
import { setUser } from '../../store/sessionSlice';
import { useAppDispatch, useAppSelector } from '../../store/storeHooks';
import { useAuthServices } from '../authServices';
import { MIN_PASSWORD_LENGTH, PASSWORDS_DIFFER_TEXT } from '../emailRule';

export const SESSION_EXPIRED_TEXT = 'Your session has expired. Please sign in again.';
export const NOT_CHANGED_TEXT = "We couldn't reach the server, so your password was not changed. Please try again.";

export interface ForcePasswordForm {
  temporary: string;
  password: string;
  confirm: string;
}

/** The first failing rule's sentence, or null; `held` is the password signed in with, if kept. */
export function forcePasswordProblem(asks: boolean, form: ForcePasswordForm, held: string | undefined): string | null {
  if (asks && form.temporary === '') return 'Please enter the temporary password that was emailed to you.';
  const old = asks ? form.temporary : held;
  if (!old) return SESSION_EXPIRED_TEXT;
  if (form.password.length < MIN_PASSWORD_LENGTH) return 'Your new password must be at least 8 characters.';
  if (form.password === old) return 'Your new password must be different from the one you signed in with.';
  if (form.confirm !== form.password) return PASSWORDS_DIFFER_TEXT;
  return null;
}

export function useForcePassword() {
  const { identity, users, session } = useAuthServices();
  const { logout } = useSessionActions(session);
  const navigate = useNavigate();
  const dispatch = useAppDispatch();
  const user = useAppSelector((state) => state.auth.user);
  // Decided once: after a reload the held password is gone and the page asks for it.
  const [asks] = useState(() => !hasTempPassword());
  const [form, setForm] = useState<ForcePasswordForm>({ temporary: '', password: '', confirm: '' });
  const [busy, setBusy] = useState(false);
  const mountScope = useMountScope();
  const [banner, setBanner] = useState('');

  const submit = async () => {
    if (busy) return;
    const held = getTempPassword();
    const problem = forcePasswordProblem(asks, form, held);
    if (problem) {
      setBanner(problem);
      return;
    }
    const email = identity.currentUser()?.email;
    if (!email) {
      setBanner(SESSION_EXPIRED_TEXT);
      return;
    }
    const old = asks ? form.temporary : (held ?? '');
    // Signed out (or the page left) meanwhile: nobody is written back into the store or sent on.
    const scope = bothHold(mountScope(), sessionScope());
    setBanner('');
    setBusy(true);
    try {
      await identity.reauthenticateWithPassword(email, old);
      await identity.changePassword(form.password);
    } catch (error) {
      if (!scope.holds()) return;
      setBanner(signInErrorMessage(error, 'email'));
      setBusy(false);
      return;
    }
    try {
      await users.notifyPasswordChanged();
    } catch (error) {
      console.error('Could not clear the forced password reset:', error);
      try {
        await identity.changePassword(old);
        setBanner(NOT_CHANGED_TEXT);
        setBusy(false);
        return;
      } catch (restoreError) {
        // The new password is the one in force now: go on.
        console.error('Could not restore the old password:', restoreError);
      }
    }
    if (!scope.holds()) return;
    clearTempPassword();
    dispatch(setUser({ ...user, password_reset_required: false }));
    void navigate('/dashboard', { replace: true });
  };

  const signOut = () => {
    setBanner('');
    logout().catch((error: unknown) => setBanner(signInErrorMessage(error)));
  };

  const field = (key: keyof ForcePasswordForm) => (text: string) => setForm((f) => ({ ...f, [key]: text }));
  return { asks, form, field, busy, banner, submit: () => void submit(), signOut };
}
