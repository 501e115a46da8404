// "/auth/callback": the web return of Google and Apple; its work runs once per opening.
import { useRef } from 'react';
import { useNavigate } from 'react-router';
import { setSignInNotice } from '../../api/signInNotice';
import { LoadingIndicator } from '../../kit/feedback/LoadingIndicator';
import { useToast } from '../../kit/feedback/ToastService';
import { getPlatform } from '../../platform/platformInfo';
import { useSessionActions } from '../../session/useSessionActions';
import { setKioskMode } from '../../store/sessionSlice';
import { useAppDispatch, useAppSelector } from '../../store/storeHooks';
import { useAuthServices } from '../authServices';
import { AuthLogo } from '../kit/AuthPageKit';
import { SIGNING_IN_TEXT } from '../signInButtonProps';
import { finishWebCallback } from '../webCallback';
import { useOnOpen } from '../hooks/useOnOpen';

export function CallbackPage() {
  const services = useAuthServices();
  const actions = useSessionActions(services.session);
  const navigate = useNavigate();
  const toast = useToast();
  const dispatch = useAppDispatch();
  const email = useAppSelector((state) => state.auth.user.email ?? '');
  const latest = useRef({ email });
  latest.current = { email };

  useOnOpen(() =>
    finishWebCallback({
      platform: getPlatform(),
      href: window.location.href,
      origin: window.location.origin,
      navigate: (path) => void navigate(path, { replace: true }),
      identity: services.identity,
      exchangeGoogleCode: services.exchangeGoogleCode,
      doSignIn: actions.doSignIn,
      doSignInWithGoogleCode: actions.doSignInWithGoogleCode,
      storeUserEmail: () => latest.current.email,
      leaveKioskMode: () => dispatch(setKioskMode(false)),
      toastError: (message) => toast.error(message),
      setSignInNotice,
    }),
  );

  return (
    <div className="auth-page auth-signing-in" data-testid="callback-page">
      <AuthLogo />
      <LoadingIndicator message={SIGNING_IN_TEXT} />
    </div>
  );
}
