// "/auth/sign-up/email": a new identity account with its display name, then the session's second half.
import { useState, type FormEvent } from 'react';
import { identityErrorCode, signInErrorMessage } from '../../identity/signInErrorText';
import { useStackBack } from '../../kit/stack/ScreenStack';
import { useSessionActions } from '../../session/useSessionActions';
import { useAuthServices } from '../authServices';
import { INVALID_EMAIL_TEXT, isValidEmail, MIN_PASSWORD_LENGTH, PASSWORDS_DIFFER_TEXT, SHORT_PASSWORD_TEXT } from '../emailRule';
import { AuthButton, AuthErrorBanner, AuthField, AuthPage, EXAMPLE_EMAIL, TermsNotice } from '../kit/AuthPageKit';

export const NAME_MAX_LENGTH = 255;

export interface SignUpForm {
  name: string;
  email: string;
  password: string;
  confirm: string;
}

export function signUpProblem({ name, email, password, confirm }: SignUpForm): string | null {
  if (name.trim() === '') return 'Please enter your full name.';
  // Trimmed here, as the account is created with the trimmed address.
  if (!isValidEmail(email.trim())) return INVALID_EMAIL_TEXT;
  if (password.length < MIN_PASSWORD_LENGTH) return SHORT_PASSWORD_TEXT;
  if (password !== confirm) return PASSWORDS_DIFFER_TEXT;
  return null;
}

// The sign-up's own wording for two identity failures, before the shared table.
const SIGN_UP_TEXTS: Readonly<Record<string, string>> = {
  'auth/email-already-in-use': 'An account with this email already exists. Try signing in instead.',
  'auth/weak-password': 'That password is too weak. Please choose a stronger one.',
};

export function signUpErrorMessage(error: unknown): string {
  const code = identityErrorCode(error);
  return (code && SIGN_UP_TEXTS[code]) || signInErrorMessage(error, 'email', 'Could not create your account. Please try again.');
}

export function EmailSignUpPage() {
  const { identity, session } = useAuthServices();
  const { doSignIn } = useSessionActions(session);
  const back = useStackBack();
  const [form, setForm] = useState<SignUpForm>({ name: '', email: '', password: '', confirm: '' });
  const [shown, setShown] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const field = (key: keyof SignUpForm) => (text: string) => setForm((f) => ({ ...f, [key]: text }));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const problem = signUpProblem(form);
    if (problem) {
      setError(problem);
      return;
    }
    setError('');
    setBusy(true);
    const email = form.email.trim();
    try {
      await identity.createAccount(email, form.password, form.name.trim());
      await doSignIn(email);
      // Busy stays until the page is left.
    } catch (failure) {
      setError(signUpErrorMessage(failure));
      setBusy(false);
    }
  };

  const eye = { shown, onToggle: () => setShown((s) => !s), showName: 'Show password', hideName: 'Hide password' };
  return (
    <AuthPage
      testId="email-sign-up-page"
      title="Sign up with email"
      subtitle="Create your Velmora account."
      onBack={back}
      legalNotice={<TermsNotice />}
      content={
        <form className="auth-content" onSubmit={(e) => void submit(e)} noValidate>
          <AuthErrorBanner message={error} />
          <AuthField label="Full name" placeholder="Jane Doe" maxLength={NAME_MAX_LENGTH} value={form.name} onChangeText={field('name')} disabled={busy} autoComplete="name" />
          <AuthField label="Email address" inputMode="email" placeholder={EXAMPLE_EMAIL} value={form.email} onChangeText={field('email')} disabled={busy} autoCapitalize="none" autoCorrect="off" spellCheck={false} autoComplete="email" />
          <AuthField label="Password" type={shown ? 'text' : 'password'} placeholder="At least 8 characters" value={form.password} onChangeText={field('password')} disabled={busy} autoComplete="new-password" eye={eye} />
          <AuthField label="Confirm password" type={shown ? 'text' : 'password'} placeholder="Re-enter your password" value={form.confirm} onChangeText={field('confirm')} disabled={busy} autoComplete="new-password" />
          <AuthButton type="submit" busy={busy} busyLabel="Creating account...">
            Create Account
          </AuthButton>
        </form>
      }
    />
  );
}
