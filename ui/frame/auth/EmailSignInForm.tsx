// E-mail and password sign-in to the identity provider; used by "/auth/email" and by the
// kiosk's staff exit (with an expected address).
import { useState, type FormEvent, type ReactNode } from 'react';
import { signInErrorMessage } from '../identity/signInErrorText';
import { setTempPassword } from '../session/tempPasswordHolder';
import { useAuthServices } from './authServices';
import { INVALID_EMAIL_TEXT, isValidEmail, MIN_PASSWORD_LENGTH, SHORT_PASSWORD_TEXT } from './emailRule';
import { AuthButton, AuthErrorBanner, AuthField } from './kit/AuthPageKit';

export interface EmailSignInFormProps {
  onSuccess: (email: string) => void | Promise<void>;
  expectedEmail?: string;
  submitLabel?: string;
  theme?: 'dark' | 'light';
  belowFields?: ReactNode;
}

/** The first failing rule's sentence, or null. The e-mail is tested as typed (never trimmed). */
export function emailSignInProblem(email: string, password: string, expectedEmail?: string): string | null {
  if (!isValidEmail(email)) return INVALID_EMAIL_TEXT;
  if (password.length < MIN_PASSWORD_LENGTH) return SHORT_PASSWORD_TEXT;
  if (expectedEmail !== undefined && email.toLowerCase() !== expectedEmail.toLowerCase()) {
    return `Please sign in as ${expectedEmail} to continue.`;
  }
  return null;
}

export function EmailSignInForm({ onSuccess, expectedEmail, submitLabel = 'Sign In', theme = 'dark', belowFields }: EmailSignInFormProps) {
  const { identity } = useAuthServices();
  const [email, setEmail] = useState(expectedEmail ?? '');
  const [password, setPassword] = useState('');
  const [shown, setShown] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const problem = emailSignInProblem(email, password, expectedEmail);
    if (problem) {
      setError(problem);
      return;
    }
    setError('');
    setBusy(true);
    try {
      await identity.signInWithEmail(email, password);
      setTempPassword(password);
      await onSuccess(email);
    } catch (failure) {
      setError(signInErrorMessage(failure, 'email'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <form className={`auth-form auth-form-${theme} auth-content`} onSubmit={(e) => void submit(e)} noValidate>
      <AuthErrorBanner message={error} />
      <AuthField
        label="Email"
        inputMode="email"
        placeholder="Enter your email"
        value={email}
        onChangeText={setEmail}
        disabled={busy || expectedEmail !== undefined}
        readOnly={expectedEmail !== undefined}
        autoCapitalize="none"
        autoCorrect="off"
        autoComplete="email"
        spellCheck={false}
      />
      <AuthField
        label="Password"
        type={shown ? 'text' : 'password'}
        placeholder="Enter your password"
        value={password}
        onChangeText={setPassword}
        disabled={busy}
        autoComplete="current-password"
        eye={{ shown, onToggle: () => setShown((s) => !s), showName: 'Show password', hideName: 'Hide password' }}
      />
      {belowFields}
      <AuthButton type="submit" busy={busy} busyLabel="Signing in...">
        {submitLabel}
      </AuthButton>
    </form>
  );
}
