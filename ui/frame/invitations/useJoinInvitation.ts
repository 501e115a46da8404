// "/join/" + token: reads the invitation for the signed-in user and answers it; remembers
// the link through a sign-in and through an account switch.
import { useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { ApiError } from '../api/apiError';
import { useAuthServices } from '../auth/authServices';
import { messageOr } from '../auth/codeErrors';
import { useOnOpen } from '../auth/hooks/useOnOpen';
import { isEmailNotVerified } from '../session/codeHelpers';
import {
  clearPendingJoin,
  consumeJoinSwitch,
  dismissJoin,
  isJoinDismissed,
  markJoinSwitch,
  savePendingJoin,
} from '../session/pendingJoinStore';
import { bothHold, sessionScope } from '../scope/answerScope';
import { useMountScope } from '../scope/usePageScope';
import { useSessionActions } from '../session/useSessionActions';
import { useAppSelector } from '../store/storeHooks';
import type { Invitation } from './invitationService';
import { useEnterOrganization } from './useEnterOrganization';

export type JoinState =
  | { kind: 'loading' }
  | { kind: 'ready'; invitation: Invitation }
  | { kind: 'mismatch'; invitedEmail: string; signedInAs: string | null }
  | { kind: 'missing' }
  | { kind: 'failed'; message: string };

export const ANSWER_FAILED_TEXT = 'Could not answer the invitation. Try again.';

/** The token of a "/join/" address: the raw path segment decoded once; null when it cannot be decoded. */
export function joinTokenOf(pathname: string): string | null {
  const raw = pathname.replace(/^\/join\//, '').replace(/\/$/, '');
  try {
    return decodeURIComponent(raw);
  } catch {
    return null;
  }
}

export function useJoinInvitation(token: string | null) {
  const { identity, invitations, session } = useAuthServices();
  const { logout } = useSessionActions(session);
  const enter = useEnterOrganization();
  const navigate = useNavigate();
  const hasOrganizations = useAppSelector((state) => state.auth.organizations.length > 0);
  const [state, setState] = useState<JoinState>(token === null ? { kind: 'missing' } : { kind: 'loading' });
  const [running, setRunning] = useState<'accept' | 'decline' | null>(null);
  const [banner, setBanner] = useState('');

  const leave = () => void navigate(hasOrganizations ? '/dashboard' : '/auth/welcome', { replace: true });
  // The opening's late answers leave with the store as it is by then.
  const leaveRef = useRef(leave);
  leaveRef.current = leave;
  const signedInAs = () => identity.currentUser()?.email ?? null;
  const mountScope = useMountScope();

  useOnOpen(async (scope) => {
    if (token === null) return;
    await identity.ready();
    if (!scope.holds()) return;
    if (!identity.currentUser()) {
      savePendingJoin(token);
      void navigate('/auth/login', { replace: true });
      return;
    }
    clearPendingJoin();
    const switching = consumeJoinSwitch(token);
    try {
      const invitation = await invitations.getInvitation(token);
      if (scope.holds()) setState({ kind: 'ready', invitation });
    } catch (error) {
      if (!scope.holds()) return;
      if (isEmailNotVerified(error)) {
        savePendingJoin(token);
        void navigate('/auth/verify-email', { replace: true });
        return;
      }
      if (error instanceof ApiError && error.code === 'EMAIL_MISMATCH') {
        const address = signedInAs();
        if (switching || (address !== null && isJoinDismissed(token, address))) {
          if (address !== null) dismissJoin(token, address);
          leaveRef.current();
          return;
        }
        const invited = error.body?.invitedEmail;
        setState({ kind: 'mismatch', invitedEmail: typeof invited === 'string' && invited !== '' ? invited : 'another address', signedInAs: address });
        return;
      }
      if (error instanceof ApiError && error.status === 404) {
        setState({ kind: 'missing' });
        return;
      }
      setState({ kind: 'failed', message: messageOr(error, 'Could not load the invitation.') });
    }
  });

  const answer = async (which: 'accept' | 'decline') => {
    if (token === null || running) return;
    const scope = bothHold(mountScope(), sessionScope());
    setRunning(which);
    setBanner('');
    try {
      if (which === 'accept') {
        const organizationId = await invitations.acceptInvitation(token);
        if (scope.holds()) await enter(organizationId);
      } else {
        await invitations.declineInvitation(token);
        if (scope.holds()) leaveRef.current();
      }
    } catch (error) {
      if (!scope.holds()) return;
      setBanner(messageOr(error, ANSWER_FAILED_TEXT));
      setRunning(null);
    }
  };

  return {
    state,
    running,
    banner,
    accept: () => void answer('accept'),
    decline: () => void answer('decline'),
    leave,
    switchAccount: () => {
      if (token === null) return;
      savePendingJoin(token);
      markJoinSwitch(token);
      void logout().catch(() => undefined);
    },
    skip: () => {
      const address = signedInAs();
      if (token !== null && address !== null) dismissJoin(token, address);
      leave();
    },
    retry: () => window.location.reload(),
  };
}
