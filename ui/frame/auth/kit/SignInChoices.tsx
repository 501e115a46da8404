// The provider block of the sign-in and sign-up pages: Google, Apple where offered, a
// divider and "Continue with email".
import { getPlatform, isMacosLike } from '../../platform/platformInfo';
import { AppleSignInButton } from '../AppleSignInButton';
import { useAuthServices } from '../authServices';
import { GoogleSignInButton } from '../GoogleSignInButton';
import { AuthButton, AuthDivider } from './AuthPageKit';

/** Sign in with Apple is offered on ios, the macOS-like desktops and the web. */
export function offersAppleSignIn(platform: string = getPlatform()): boolean {
  return platform === 'ios' || platform === 'web' || isMacosLike(platform);
}

export interface SignInChoicesProps {
  onAttemptStart: () => void;
  onError: (error: Error) => void;
  onEmail: () => void;
}

export function SignInChoices({ onAttemptStart, onError, onEmail }: SignInChoicesProps) {
  const { session } = useAuthServices();
  return (
    <>
      <GoogleSignInButton onAttemptStart={onAttemptStart} onError={onError} services={session} />
      {offersAppleSignIn() ? <AppleSignInButton onAttemptStart={onAttemptStart} onError={onError} services={session} /> : null}
      <AuthDivider />
      <AuthButton variant="secondary" icon="pi pi-envelope" onClick={onEmail}>
        Continue with email
      </AuthButton>
    </>
  );
}
