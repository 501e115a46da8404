// "Continue with Google": picks the way for the platform and finishes through SessionActions.
import { useEffect, useRef, useState } from 'react';
import { listen, type UnlistenFn } from '../bridge';
import { isSignInCancellation, signInError } from '../identity/signInErrorText';
import { getPlatform } from '../platform/platformInfo';
import { useSessionActions } from '../session/useSessionActions';
import { finishGoogleDeepLink, startGoogleSignIn } from './googleSignIn';
import { GoogleMark } from './ProviderMarks';
import { ProviderButton } from './ProviderButton';
import type { SignInButtonProps } from './signInButtonProps';

export const DEEP_LINK_EVENT = 'deep-link://new-url';

export function GoogleSignInButton({ onAttemptStart, onError, services }: SignInButtonProps) {
  const actions = useSessionActions(services);
  const { loading } = actions;
  const [busy, setBusy] = useState(false);
  const attempt = useRef(0);
  const latest = useRef({ actions, loading, onError });
  latest.current = { actions, loading, onError };

  const report = (error: unknown) => {
    if (isSignInCancellation(error)) return;
    latest.current.onError?.(signInError(error, 'google'));
  };

  // The busy state follows every change of `loading`.
  useEffect(() => setBusy(loading), [loading]);

  // Back from the back-forward cache: whatever was running is over unless `loading` says otherwise.
  useEffect(() => {
    const onShow = (event: PageTransitionEvent) => {
      if (event.persisted) setBusy(latest.current.loading);
    };
    window.addEventListener('pageshow', onShow);
    return () => window.removeEventListener('pageshow', onShow);
  }, []);

  // Windows: the provider's return reopens the program through a deep link.
  useEffect(() => {
    if (getPlatform() !== 'windows') return;
    let unlisten: UnlistenFn | undefined;
    let mounted = true;
    listen<string[]>(DEEP_LINK_EVENT, (event) => {
      const urls = Array.isArray(event.payload) ? event.payload : [];
      finishGoogleDeepLink(urls, latest.current.actions).catch(report);
    })
      .then((stop) => (mounted ? (unlisten = stop) : stop()))
      .catch(() => undefined);
    return () => {
      mounted = false;
      unlisten?.();
    };
  }, []);

  const press = async () => {
    onAttemptStart?.();
    const id = ++attempt.current;
    const stillCurrent = () => id === attempt.current;
    const platform = getPlatform();
    setBusy(true);
    try {
      // The session's window may be closed without an answer: the button is usable again
      // at once, and a new press replaces the session.
      await startGoogleSignIn(platform, actions, { sessionSent: () => stillCurrent() && setBusy(false) });
      // On the web the page has left for the provider; elsewhere the attempt has ended here
      // (a running sign-in keeps the button unusable through `loading`).
      if (platform !== 'web' && stillCurrent()) setBusy(false);
    } catch (error) {
      if (stillCurrent()) setBusy(false);
      report(error);
    }
  };

  return (
    <ProviderButton label="Continue with Google" mark={<GoogleMark />} loading={loading} busy={busy} onPress={() => void press()} testId="google-sign-in" />
  );
}
