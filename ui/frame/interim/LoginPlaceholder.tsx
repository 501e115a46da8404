// "/auth/login" until the sign-in pages land: the Google and Apple buttons and one error line.
import { useState } from 'react';
import { AppleSignInButton } from '../auth/AppleSignInButton';
import { GoogleSignInButton } from '../auth/GoogleSignInButton';
import type { SignInButtonProps } from '../auth/signInButtonProps';
import { getPlatform } from '../platform/platformInfo';

export interface LoginPlaceholderProps {
  /** Replaces page services (tests). */
  services?: SignInButtonProps['services'];
}

export function LoginPlaceholder({ services }: LoginPlaceholderProps) {
  const [error, setError] = useState<string | null>(null);
  const clear = () => setError(null);
  const show = (e: Error) => setError(e.message);
  return (
    <main className="login-placeholder" data-testid="login-page">
      <h1>Sign in</h1>
      <div className="login-placeholder-buttons">
        <GoogleSignInButton onAttemptStart={clear} onError={show} services={services} />
        {/* Sign in with Apple is not offered on Android. */}
        {getPlatform() === 'android' ? null : <AppleSignInButton onAttemptStart={clear} onError={show} services={services} />}
      </div>
      {error ? (
        <p className="login-placeholder-error" role="alert" data-testid="sign-in-error">
          {error}
        </p>
      ) : null}
    </main>
  );
}
