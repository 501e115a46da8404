// "/auth/forgot-password": the address step, then the code and the new password.
import { useState, type FormEvent } from 'react';
import { useStackBack } from '../../kit/stack/ScreenStack';
import { CODE_LENGTH } from '../../session/codeHelpers';
import { useForgotPassword } from '../hooks/useForgotPassword';
import { AuthButton, AuthErrorBanner, AuthField, AuthPage, AuthStatusLine, EXAMPLE_EMAIL } from '../kit/AuthPageKit';
import { CodeField } from '../kit/CodeField';

const prevent = (run: () => void) => (event: FormEvent) => {
  event.preventDefault();
  run();
};

export function ForgotPasswordPage() {
  const page = useForgotPassword();
  const back = useStackBack();
  const [shown, setShown] = useState(false);

  if (page.step === 'email') {
    return (
      <AuthPage
        testId="forgot-password-page"
        title="Reset your password"
        subtitle={`We'll email you a ${CODE_LENGTH}-digit code to set a new one.`}
        onBack={back}
        content={
          <form className="auth-content" onSubmit={prevent(page.sendCode)} noValidate>
            <AuthErrorBanner message={page.banner} />
            <AuthField label="Email address" inputMode="email" placeholder={EXAMPLE_EMAIL} value={page.email} onChangeText={page.setEmail} disabled={page.busy} autoCapitalize="none" autoCorrect="off" spellCheck={false} autoComplete="email" />
            <AuthButton type="submit" busy={page.busy} busyLabel="Sending..." disabled={page.address === ''}>
              Send Code
            </AuthButton>
            <p className="auth-help">If you signed in with Google or Apple, use that button on the sign in screen instead.</p>
          </form>
        }
      />
    );
  }

  return (
    <AuthPage
      testId="forgot-password-page"
      title="Check your email"
      subtitle={`If an account exists for ${page.address}, we sent it a ${CODE_LENGTH}-digit code.`}
      onBack={page.backToEmail}
      content={
        <form className="auth-content" onSubmit={prevent(page.reset)} noValidate>
          <AuthErrorBanner message={page.banner} />
          <AuthStatusLine message={page.status} />
          <CodeField label="Reset code" value={page.code} onChangeCode={page.setCode} disabled={page.busy} autoFocus />
          <AuthField label="New password" type={shown ? 'text' : 'password'} placeholder="At least 8 characters" value={page.password} onChangeText={page.setPassword} disabled={page.busy} autoComplete="new-password" eye={{ shown, onToggle: () => setShown((s) => !s), showName: 'Show password', hideName: 'Hide password' }} />
          <AuthField label="Confirm new password" type={shown ? 'text' : 'password'} placeholder="Re-enter your new password" value={page.confirm} onChangeText={page.setConfirm} disabled={page.busy} autoComplete="new-password" />
          <AuthButton type="submit" busy={page.busy} busyLabel="Resetting..." disabled={page.code.length !== CODE_LENGTH}>
            Reset Password
          </AuthButton>
          <AuthButton variant="secondary" disabled={page.busy || page.cooldown > 0} onClick={page.resend}>
            {page.cooldown > 0 ? `Resend code in ${page.cooldown}s` : 'Resend code'}
          </AuthButton>
          <p className="auth-help">The code expires in 10 minutes. Resetting signs you out on every other device.</p>
        </form>
      }
    />
  );
}
