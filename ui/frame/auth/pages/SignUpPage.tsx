// "/auth/sign-up": the terms box first; the provider block takes no click until it is ticked.
import { useState } from 'react';
import { useStackBack } from '../../kit/stack/ScreenStack';
import { PolicyLinks } from '../policyLinks';
import { AuthErrorBanner, AuthLink, AuthPage, LegalLink } from '../kit/AuthPageKit';
import { SignInChoices } from '../kit/SignInChoices';
import { useOpenSubPage } from '../kit/subPages';
import { useSignInNotice } from '../kit/useSignInNotice';

export function SignUpPage() {
  const back = useStackBack();
  const open = useOpenSubPage();
  const [agreed, setAgreed] = useState(false);
  const [banner, setBanner] = useState('');
  useSignInNotice(setBanner);

  return (
    <AuthPage
      testId="sign-up-page"
      title="Create your account"
      subtitle="Get started with Velmora"
      onBack={back}
      content={
        <>
          <label className="auth-check">
            <input
              type="checkbox"
              checked={agreed}
              onChange={(event) => {
                setAgreed(event.target.checked);
                if (event.target.checked) setBanner('');
              }}
            />
            <span>
              I have read and agree to the <LegalLink href={PolicyLinks.terms} text="Terms of Use" />.
            </span>
          </label>
          <AuthErrorBanner message={banner} />
          <div className="auth-gated auth-content" data-gated={agreed ? undefined : ''} inert={!agreed} data-testid="sign-up-providers">
            <SignInChoices
              onAttemptStart={() => setBanner('')}
              onError={(error) => setBanner(error.message)}
              onEmail={() => open('sign-up/email')}
            />
          </div>
        </>
      }
      footer={
        <>
          Already have an account? <AuthLink onClick={back}>Sign in</AuthLink>
        </>
      }
    />
  );
}
