// "/auth/email": the e-mail form, then the session's second half.
import { useState } from 'react';
import { signInErrorMessage } from '../../identity/signInErrorText';
import { useStackBack } from '../../kit/stack/ScreenStack';
import { useSessionActions } from '../../session/useSessionActions';
import { useAuthServices } from '../authServices';
import { EmailSignInForm } from '../EmailSignInForm';
import { AuthErrorBanner, AuthLink, AuthPage } from '../kit/AuthPageKit';
import { useOpenSubPage } from '../kit/subPages';

export function EmailSignInPage() {
  const { session } = useAuthServices();
  const { doSignIn } = useSessionActions(session);
  const back = useStackBack();
  const open = useOpenSubPage();
  const [banner, setBanner] = useState('');

  const finish = async (email: string) => {
    setBanner('');
    try {
      await doSignIn(email);
    } catch (error) {
      setBanner(signInErrorMessage(error, 'email'));
    }
  };

  return (
    <AuthPage
      testId="email-sign-in-page"
      title="Sign in with email"
      subtitle="Use the email and password for your account."
      onBack={back}
      content={
        <>
          <AuthErrorBanner message={banner} />
          <EmailSignInForm
            theme="dark"
            onSuccess={finish}
            belowFields={
              <span className="auth-right">
                <AuthLink onClick={() => open('forgot-password')}>Forgot password?</AuthLink>
              </span>
            }
          />
        </>
      }
    />
  );
}
