// "/auth/verify-email": a silent first send, the code check, resends under a cool-down,
// and the sign-in once the address is proven.
import { useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { CODE_LENGTH, retryAfterSeconds } from '../../session/codeHelpers';
import { useSessionActions } from '../../session/useSessionActions';
import { useAuthServices } from '../authServices';
import { codeFailure, messageOr } from '../codeErrors';
import { useCooldown } from './useCooldown';
import { signedInUserOrLogin, useOnOpen } from './useOnOpen';

export const NEW_CODE_SENT_TEXT = 'We sent you a new code.';

export function useVerifyEmail() {
  const { identity, account, session } = useAuthServices();
  const { doSignIn, logout } = useSessionActions(session);
  const navigate = useNavigate();
  const [email, setEmail] = useState<string | null>(null);
  const [code, setCode] = useState('');
  const [banner, setBanner] = useState('');
  const [status, setStatus] = useState('');
  const [sending, setSending] = useState(false);
  const [verifying, setVerifying] = useState(false);
  const [cooldown, setCooldown] = useCooldown();
  const verifyingRef = useRef(false);
  const codeRef = useRef<HTMLInputElement>(null);

  const finish = async () => {
    const address = identity.currentUser()?.email;
    if (!address) {
      void navigate('/auth/login', { replace: true });
      return;
    }
    await identity.reloadUser();
    await doSignIn(address);
  };

  const send = async (announce: boolean) => {
    setSending(true);
    setBanner('');
    setStatus('');
    try {
      const answer = await account.sendVerificationCode();
      if ('alreadyVerified' in answer) {
        await finish().catch((error: unknown) => setBanner(messageOr(error, 'Could not finish signing in.')));
        return;
      }
      setCooldown(answer.resendAfterSeconds ?? 0);
      if (announce) setStatus(NEW_CODE_SENT_TEXT);
    } catch (error) {
      const wait = retryAfterSeconds(error);
      if (wait !== undefined) {
        setCooldown(wait);
        if (announce) setBanner(messageOr(error, 'Please wait before requesting another code.'));
      } else {
        setBanner(messageOr(error, 'Could not send the code. Please try again.'));
      }
    } finally {
      setSending(false);
    }
  };

  const verify = async (value: string) => {
    if (value.length !== CODE_LENGTH || verifyingRef.current) return;
    verifyingRef.current = true;
    setVerifying(true);
    setBanner('');
    setStatus('');
    try {
      await account.verifyEmail(value);
      await finish();
    } catch (error) {
      setCode('');
      const failure = codeFailure(error, 'Could not verify the code. Please try again.');
      setBanner(failure.text);
      if (failure.expired) setCooldown(0);
      verifyingRef.current = false;
      setVerifying(false);
      // The field is usable again only after this render.
      setTimeout(() => codeRef.current?.focus(), 0);
    }
  };

  useOnOpen(async () => {
    const user = await signedInUserOrLogin(identity, navigate);
    if (!user) return;
    setEmail(user.email);
    await identity.reloadUser().catch(() => undefined);
    if (identity.currentUser()?.emailVerified) {
      await finish().catch((error: unknown) => setBanner(messageOr(error, 'Could not finish signing in.')));
      return;
    }
    await send(false);
  });

  const changeCode = (value: string) => {
    setCode(value);
    if (value.length === CODE_LENGTH) void verify(value);
  };

  return {
    email,
    code,
    changeCode,
    banner,
    status,
    sending,
    verifying,
    cooldown,
    codeRef,
    verify: () => void verify(code),
    resend: () => void send(true),
    useDifferentEmail: () => void logout().catch(() => undefined),
  };
}
