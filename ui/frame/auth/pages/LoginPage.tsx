// "/auth/login": Google, Apple, e-mail; titled for a pending invitation when there is one.
import { useState } from 'react';
import { readPendingJoin } from '../../session/pendingJoinStore';
import { PolicyLinks } from '../policyLinks';
import { AuthErrorBanner, AuthLink, AuthPage, LegalLink } from '../kit/AuthPageKit';
import { useOpenSubPage } from '../kit/AuthLayout';
import { SignInChoices } from '../kit/SignInChoices';
import { useSignInNotice } from '../kit/useSignInNotice';
import { EmailSignInPage } from './EmailSignInPage';
import { SignUpPage } from './SignUpPage';

export function TermsNotice() {
  return (
    <>
      By continuing you agree with the <LegalLink href={PolicyLinks.terms} text="Terms of Use" />.
    </>
  );
}

export function LoginPage() {
  const [banner, setBanner] = useState('');
  useSignInNotice(setBanner);
  const [joining] = useState(() => readPendingJoin() !== null);
  const open = useOpenSubPage();
  return (
    <AuthPage
      testId="login-page"
      title={joining ? 'Sign in to join' : 'Welcome back'}
      subtitle={joining ? 'Use the email address your invitation was sent to' : 'Sign in to continue to Velmora'}
      content={
        <>
          <AuthErrorBanner message={banner} />
          <SignInChoices
            onAttemptStart={() => setBanner('')}
            onError={(error) => setBanner(error.message)}
            onEmail={() => open('/auth/email', <EmailSignInPage />)}
          />
        </>
      }
      footer={
        <>
          Don&apos;t have an account? <AuthLink onClick={() => open('/auth/sign-up', <SignUpPage />)}>Create one</AuthLink>
        </>
      }
      legalNotice={<TermsNotice />}
    />
  );
}

