// "/auth/welcome": a user without a clinic sees their invitations and, where allowed, sets
// up a clinic; a user with one is entered into it unseen.
import { useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { useAuthServices } from '../auth/authServices';
import { messageOr } from '../auth/codeErrors';
import { signedInUserOrLogin, useOnOpen } from '../auth/hooks/useOnOpen';
import { isMobileApp } from '../platform/platformInfo';
import { bothHold, sessionScope } from '../scope/answerScope';
import { useMountScope } from '../scope/usePageScope';
import { useSessionActions } from '../session/useSessionActions';
import { useAppSelector } from '../store/storeHooks';
import { clinicBody, type ClinicForm } from './clinicService';
import type { Invitation } from './invitationService';
import { ANSWER_FAILED_TEXT } from './useJoinInvitation';
import { useEnterOrganization } from './useEnterOrganization';

export const LOAD_FAILED_TEXT = 'Could not check your invitations.';

export function useWelcome() {
  const { identity, users, invitations, clinics, referral, session } = useAuthServices();
  const { logout } = useSessionActions(session);
  const enter = useEnterOrganization();
  const navigate = useNavigate();
  const currentId = useAppSelector((state) => state.auth.organization.id);
  const [opened, setOpened] = useState(false);
  const [email, setEmail] = useState<string | null>(null);
  const [list, setList] = useState<Invitation[]>([]);
  const [loading, setLoading] = useState(false);
  // After the first answer the empty-list card stays through a reload ("Check again" spins).
  const [checked, setChecked] = useState(false);
  const [loadError, setLoadError] = useState('');
  const [answerError, setAnswerError] = useState('');
  const [answering, setAnswering] = useState<{ token: string; accept: boolean } | null>(null);
  const [screen, setScreen] = useState<'choose' | 'clinic'>('choose');
  const canCreateClinic = !isMobileApp();
  const mountScope = useMountScope();
  const pageScope = () => bothHold(mountScope(), sessionScope());
  // The clinic this page created (its id, when the answer named one): after a failed entering
  // only the entering is tried again, never a second clinic.
  const created = useRef<{ id: number | undefined } | null>(null);
  const [clinicCreated, setClinicCreated] = useState(false);

  const load = async () => {
    const scope = pageScope();
    setLoadError('');
    setLoading(true);
    try {
      const found = await invitations.getMyInvitations();
      if (scope.holds()) setList(found);
    } catch {
      if (!scope.holds()) return;
      setList([]);
      setLoadError(LOAD_FAILED_TEXT);
    } finally {
      if (scope.holds()) {
        setLoading(false);
        setChecked(true);
      }
    }
  };

  useOnOpen(async (scope) => {
    const user = await signedInUserOrLogin(identity, navigate, scope);
    if (!user) return;
    if (!user.emailVerified) {
      void navigate('/auth/verify-email', { replace: true });
      return;
    }
    const listed = await users.getMyOrganizations().catch(() => []);
    if (!scope.holds()) return;
    if (listed.length > 0) {
      const target = listed.find((o) => o.id === currentId) ?? listed[0];
      await enter(target.id);
      return;
    }
    setEmail(user.email);
    setOpened(true);
    await load();
  });

  const answer = async (invitation: Invitation, accept: boolean) => {
    if (answering) return;
    const scope = pageScope();
    setAnswering({ token: invitation.token, accept });
    setAnswerError('');
    try {
      if (accept) {
        const organizationId = await invitations.acceptInvitation(invitation.token);
        if (scope.holds()) await enter(organizationId);
        return;
      }
      await invitations.declineInvitation(invitation.token);
      if (!scope.holds()) return;
      setList((items) => items.filter((item) => item.token !== invitation.token));
    } catch {
      if (!scope.holds()) return;
      setAnswerError(ANSWER_FAILED_TEXT);
    }
    setAnswering(null);
  };

  /** Sends the clinic (once) and enters it; answers the banner text of a refusal or failure. */
  const createClinic = async (form: ClinicForm): Promise<string | null> => {
    if (created.current === null && form.name.trim() === '') return 'Enter the clinic name.';
    const scope = pageScope();
    try {
      if (created.current === null) {
        created.current = { id: await clinics.createClinic(clinicBody(form, referral.read())) };
        referral.clear();
        if (scope.holds()) setClinicCreated(true);
      }
      if (scope.holds()) await enter(created.current.id);
      return null;
    } catch (error) {
      return messageOr(error, 'Could not create the clinic. Try again.');
    }
  };

  return {
    opened,
    email,
    displayName: identity.currentUser()?.displayName ?? '',
    list,
    loading,
    checked,
    banner: answerError || loadError,
    answering,
    canCreateClinic,
    /** The clinic exists: its form no longer changes anything, only entering is retried. */
    clinicCreated,
    screen,
    openClinic: () => setScreen('clinic'),
    backToChoose: () => setScreen('choose'),
    reload: () => void load(),
    accept: (invitation: Invitation) => void answer(invitation, true),
    decline: (invitation: Invitation) => void answer(invitation, false),
    createClinic,
    signOut: () => void logout().catch(() => undefined),
  };
}
