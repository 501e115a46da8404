// "/auth/forgot-password": two steps on one page: send a reset code, then reset and sign in.
import { useState } from 'react';
import { ApiError } from '../../api/apiError';
import { signInErrorMessage } from '../../identity/signInErrorText';
import { CODE_LENGTH } from '../../session/codeHelpers';
import { setTempPassword } from '../../session/tempPasswordHolder';
import { useSessionActions } from '../../session/useSessionActions';
import { useAuthServices } from '../authServices';
import { codeFailure, messageOr } from '../codeErrors';
import { INVALID_EMAIL_TEXT, isValidEmail, MIN_PASSWORD_LENGTH, PASSWORDS_DIFFER_TEXT, SHORT_PASSWORD_TEXT } from '../emailRule';
import { useCooldown } from './useCooldown';

export const RESET_CODE_SENT_TEXT = 'If an account exists, a new code is on its way.';

export type ForgotStep = 'email' | 'reset';

export function resetProblem(code: string, password: string, confirm: string): string | null {
  if (code.length !== CODE_LENGTH) return `Enter the ${CODE_LENGTH}-digit code from the email.`;
  if (password.length < MIN_PASSWORD_LENGTH) return SHORT_PASSWORD_TEXT;
  if (password !== confirm) return PASSWORDS_DIFFER_TEXT;
  return null;
}

export function useForgotPassword() {
  const { identity, account, session } = useAuthServices();
  const { doSignIn } = useSessionActions(session);
  const [step, setStep] = useState<ForgotStep>('email');
  const [email, setEmail] = useState('');
  const [code, setCode] = useState('');
  const [password, setPassword] = useState('');
  const [confirm, setConfirm] = useState('');
  const [busy, setBusy] = useState(false);
  const [banner, setBanner] = useState('');
  const [status, setStatus] = useState('');
  const [cooldown, setCooldown] = useCooldown();
  const address = email.trim();

  const send = async (announce: boolean) => {
    setBanner('');
    setStatus('');
    if (!isValidEmail(address)) {
      setBanner(INVALID_EMAIL_TEXT);
      return;
    }
    setBusy(true);
    try {
      const answer = await account.sendPasswordReset(address);
      setCooldown(answer.resendAfterSeconds ?? 0);
      setStep('reset');
      if (announce) setStatus(RESET_CODE_SENT_TEXT);
    } catch (error) {
      setBanner(messageOr(error, 'Could not send the code. Please try again.'));
    } finally {
      setBusy(false);
    }
  };

  const reset = async () => {
    if (busy) return;
    const problem = resetProblem(code, password, confirm);
    if (problem) {
      setBanner(problem);
      return;
    }
    setBanner('');
    setStatus('');
    setBusy(true);
    try {
      await account.confirmPasswordReset(address, code, password);
    } catch (error) {
      const failure = codeFailure(error, 'Could not reset your password. Please try again.');
      setBanner(failure.text);
      if (failure.expired) setCooldown(0);
      if (error instanceof ApiError && (error.code === 'CODE_EXPIRED' || error.code === 'INVALID_CODE')) setCode('');
      setBusy(false);
      return;
    }
    try {
      await identity.signInWithEmail(address, password);
      setTempPassword(password);
      await doSignIn(address);
    } catch (error) {
      setBanner(signInErrorMessage(error, 'email', 'Your password was reset. Please sign in with it.'));
      setBusy(false);
    }
  };

  const backToEmail = () => {
    setStep('email');
    setBanner('');
    setStatus('');
  };

  return {
    step,
    address,
    email,
    setEmail,
    code,
    setCode,
    password,
    setPassword,
    confirm,
    setConfirm,
    busy,
    banner,
    status,
    cooldown,
    sendCode: () => void send(false),
    resend: () => void send(true),
    reset: () => void reset(),
    backToEmail,
  };
}
