// "Continue with Apple": picks the way for the platform and finishes through SessionActions.
import { useRef, useState } from 'react';
import { identity as pageIdentity } from '../identity/identityService';
import { isSignInCancellation, signInError } from '../identity/signInErrorText';
import { getPlatform } from '../platform/platformInfo';
import { useSessionActions } from '../session/useSessionActions';
import { startAppleSignIn, type AppleIdentity } from './appleSignIn';
import { AppleMark } from './ProviderMarks';
import { ProviderButton } from './ProviderButton';
import type { SignInButtonProps } from './signInButtonProps';

export interface AppleSignInButtonProps extends SignInButtonProps {
  /** Replaces the page's identity service (tests). */
  appleIdentity?: AppleIdentity;
}

const pageAppleIdentity: AppleIdentity = {
  signInWithApple: (idToken, rawNonce) => pageIdentity().signInWithApple(idToken, rawNonce),
};

export function AppleSignInButton({ onAttemptStart, onError, services, appleIdentity }: AppleSignInButtonProps) {
  const actions = useSessionActions(services);
  const { loading } = actions;
  const [busy, setBusy] = useState(false);
  const attempt = useRef(0);

  const press = async () => {
    onAttemptStart?.();
    const id = ++attempt.current;
    const whenCurrent = (value: boolean) => () => {
      if (id === attempt.current) setBusy(value);
    };
    setBusy(true);
    try {
      await startAppleSignIn(getPlatform(), actions, appleIdentity ?? pageAppleIdentity, {
        // The session's window may be closed without an answer: usable again at once.
        sessionSent: whenCurrent(false),
        returned: whenCurrent(true),
      });
    } catch (error) {
      if (!isSignInCancellation(error)) onError?.(signInError(error, 'apple'));
    } finally {
      whenCurrent(false)();
    }
  };

  return (
    <ProviderButton label="Continue with Apple" mark={<AppleMark />} loading={loading} busy={busy} onPress={() => void press()} testId="apple-sign-in" />
  );
}
