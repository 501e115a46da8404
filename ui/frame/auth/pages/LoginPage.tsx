// "/auth/login": Google, Apple, e-mail; titled for a pending invitation when there is one.
import { useState } from 'react';
import { readPendingJoin } from '../../session/pendingJoinStore';
import { AuthErrorBanner, AuthLink, AuthPage, TermsNotice } from '../kit/AuthPageKit';
import { SignInChoices } from '../kit/SignInChoices';
import { useOpenSubPage } from '../kit/subPages';
import { useSignInNotice } from '../kit/useSignInNotice';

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
            onEmail={() => open('email')}
          />
        </>
      }
      footer={
        <>
          Don&apos;t have an account? <AuthLink onClick={() => open('sign-up')}>Create one</AuthLink>
        </>
      }
      legalNotice={<TermsNotice />}
    />
  );
}

