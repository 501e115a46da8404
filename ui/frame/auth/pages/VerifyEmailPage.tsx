// "/auth/verify-email": proves the new account's address with an e-mailed code.
import { CODE_LENGTH } from '../../session/codeHelpers';
import { useVerifyEmail } from '../hooks/useVerifyEmail';
import { AuthButton, AuthErrorBanner, AuthLink, AuthPage, AuthStatusLine } from '../kit/AuthPageKit';
import { CodeField } from '../kit/CodeField';

export function resendLabel(sending: boolean, cooldown: number): string {
  if (sending) return 'Sending...';
  return cooldown > 0 ? `Resend code in ${cooldown}s` : 'Resend code';
}

export function VerifyEmailPage() {
  const page = useVerifyEmail();
  return (
    <AuthPage
      testId="verify-email-page"
      compactHeader
      title="Check your email"
      subtitle={page.email ? `We sent a ${CODE_LENGTH}-digit code to ${page.email}.` : `We sent you a ${CODE_LENGTH}-digit code.`}
      content={
        <>
          <AuthErrorBanner message={page.banner} />
          <AuthStatusLine message={page.status} />
          <CodeField ref={page.codeRef} label="Verification code" value={page.code} onChangeCode={page.changeCode} disabled={page.verifying} autoFocus />
          <p className="auth-help">The code expires in 10 minutes. Check your spam folder if it is not in your inbox.</p>
          <AuthButton busy={page.verifying} busyLabel="Verifying..." disabled={page.code.length !== CODE_LENGTH} onClick={page.verify}>
            Verify Email
          </AuthButton>
          <AuthButton variant="secondary" disabled={page.sending || page.verifying || page.cooldown > 0} onClick={page.resend}>
            {resendLabel(page.sending, page.cooldown)}
          </AuthButton>
          <AuthLink onClick={page.useDifferentEmail} disabled={page.verifying}>
            Use a different email
          </AuthLink>
        </>
      }
    />
  );
}
