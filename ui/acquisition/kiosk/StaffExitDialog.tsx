// "Exit Kiosk Mode": the signed-in staff member proves who they are once more (e-mail and
// password, Google or Apple, as the account and the platform allow) and leaves kiosk mode.
import { useEffect, useMemo, useRef, useState, type JSX } from 'react';
import { Dialog } from 'primereact/dialog';
import { useNavigate } from 'react-router';
import { AuthDivider, AuthErrorBanner, EmailSignInForm, useAuthServices } from '../../frame/auth';
import { nativeAppleIdentityToken, nativeGoogleIdToken, runAuthSession } from '../../frame/auth/nativeSignIn';
import { pageNavigation } from '../../frame/auth/pageNavigation';
import { AppleMark, GoogleMark } from '../../frame/auth/ProviderMarks';
import { listen } from '../../frame/bridge';
import { oauthSettings } from '../../frame/config/settings';
import { identity } from '../../frame/identity/identityService';
import { AppButton } from '../../frame/kit';
import { getPlatform, openExternal } from '../../frame/platform/platformInfo';
import { setKioskMode } from '../../frame/store/sessionSlice';
import { useAppDispatch, useAppSelector } from '../../frame/store/storeHooks';
import { exitMeans } from './exitMeans';
import { createStaffExit, type ExitProvider, type StaffExitDeps } from './staffExit';
import { pauseKioskWindow, resumeKioskWindow } from './windowLock';
import './staffExit.css';

export const VERIFYING_TEXT = 'Verifying…';
const DEEP_LINK_EVENT = 'deep-link://new-url';

/** The provider ids linked to the signed-in identity user. */
export function linkedProviders(): string[] {
  return identity().currentUser()?.providerData.map((p) => p.providerId) ?? [];
}

function useExitDeps(): StaffExitDeps {
  const { identity: auth, exchangeGoogleCode } = useAuthServices();
  return useMemo(() => {
    const platform = getPlatform();
    return {
      platform,
      origin: window.location.origin,
      googleClientId: platform === 'ios' ? oauthSettings.googleIosClientId : oauthSettings.googleWebClientId,
      pause: pauseKioskWindow,
      resume: resumeKioskWindow,
      reauthenticateWithGoogle: (idToken) => auth.reauthenticateWithGoogle(idToken),
      reauthenticateWithApple: (idToken, rawNonce) => auth.reauthenticateWithApple(idToken, rawNonce),
      exchangeGoogleCode: (code, verifier) => exchangeGoogleCode(code, verifier),
      authSession: (url) => runAuthSession(url, () => undefined),
      nativeGoogleIdToken,
      nativeAppleIdentityToken,
      assign: (url) => pageNavigation.assign(url),
      openExternal: (url) => openExternal(url),
      listenDeepLinks: (handler) =>
        listen<unknown>(DEEP_LINK_EVENT, (event) => handler(Array.isArray(event.payload) ? event.payload.filter((u): u is string => typeof u === 'string') : [])),
    };
  }, [auth, exchangeGoogleCode]);
}

function ExitProviderButton(props: { provider: ExitProvider; running: ExitProvider | null; onPress(): void }) {
  const google = props.provider === 'google';
  const mine = props.running === props.provider;
  return (
    <AppButton
      severity="secondary"
      className="sign-in-provider-button"
      loading={mine}
      disabled={props.running !== null}
      onClick={props.onPress}
      data-testid={`staff-exit-${props.provider}`}
    >
      {mine ? null : google ? <GoogleMark /> : <AppleMark />}
      <span>{mine ? VERIFYING_TEXT : google ? 'Continue with Google' : 'Continue with Apple'}</span>
    </AppButton>
  );
}

export function StaffExitDialog(props: { visible: boolean; onHide: () => void }): JSX.Element {
  const { visible, onHide } = props;
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const storeEmail = useAppSelector((state) => state.auth.user.email);
  const email = storeEmail || identity().currentUser()?.email || '';
  const [running, setRunning] = useState<ExitProvider | null>(null);
  const [error, setError] = useState('');
  const deps = useExitDeps();
  const emailRef = useRef(email);
  emailRef.current = email;

  const leave = useRef<() => void>(() => undefined);
  leave.current = () => {
    dispatch(setKioskMode(false));
    navigate('/dashboard', { replace: true });
  };

  const exit = useMemo(
    () =>
      createStaffExit(deps, { running: setRunning, error: setError, succeeded: () => leave.current() }, () => emailRef.current),
    [deps],
  );

  // Every hiding drops the deep-link listener, the spinner and the error (and ends a pending
  // attempt for the page: see staffExit.ts).
  useEffect(() => {
    if (!visible) exit.hidden();
  }, [visible, exit]);
  useEffect(() => () => exit.hidden(), [exit]);

  const means = visible ? exitMeans(linkedProviders(), deps.platform) : { emailForm: false, divider: false, google: false, apple: false };

  return (
    <Dialog
      visible={visible}
      onHide={onHide}
      draggable={false}
      resizable={false}
      blockScroll
      className="staff-exit-dialog"
      style={{ width: '440px', maxWidth: '92vw' }}
      header={
        <span className="staff-exit-title">
          <i className="pi pi-lock" aria-hidden="true" /> Exit Kiosk Mode
        </span>
      }
    >
      <div className="staff-exit" data-testid="staff-exit">
        <p className="staff-exit-text">
          Verify your identity as <strong>{email}</strong> to return to the clinician dashboard.
        </p>
        <AuthErrorBanner message={error} />
        {means.emailForm && (
          <EmailSignInForm expectedEmail={email} submitLabel="Exit Kiosk Mode" theme="dark" onSuccess={() => leave.current()} />
        )}
        {means.divider && <AuthDivider />}
        {means.google && <ExitProviderButton provider="google" running={running} onPress={() => void exit.press('google')} />}
        {means.apple && <ExitProviderButton provider="apple" running={running} onPress={() => void exit.press('apple')} />}
      </div>
    </Dialog>
  );
}
