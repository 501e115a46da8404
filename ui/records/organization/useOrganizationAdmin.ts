// State and actions of the organization page: address, members, invitations and their changes.
import { useCallback, useEffect, useState } from 'react';
import { useMessageDialog, useToast } from '../../frame/kit';
import { usePageScope } from '../../frame/scope';
import { useOrganizationAccessCheck } from '../../frame/signedIn/accessCheckContext';
import { useAppSelector, useCurrentOrganization } from '../../frame/store/storeHooks';
import { isValidEmail } from '../../frame/auth/emailRule';
import { useAdminServices } from '../common/AdminServices';
import { addressLines, type Address } from './addressService';
import { failureText } from './failureText';
import { memberName, type OrganizationMember } from './organizationMember';
import { abilitiesOf, viewerKind } from './organizationRoles';
import type { OrganizationInvitation } from './organizationService';

export interface InviteForm {
  fullName: string;
  email: string;
  role: 'admin' | 'member';
}

export const emptyInvite = (): InviteForm => ({ fullName: '', email: '', role: 'member' });

const confirmButtons = (onYes: () => void) => [
  { label: 'No', severity: 'secondary' as const },
  { label: 'Yes', severity: 'danger' as const, onClick: onYes },
];

function without(set: ReadonlySet<number>, id: number): Set<number> {
  const next = new Set(set);
  next.delete(id);
  return next;
}

export function useOrganizationAdmin() {
  const organization = useCurrentOrganization();
  const viewerId = useAppSelector((state) => state.auth.user.id);
  const { organizations: service, addresses } = useAdminServices();
  const toast = useToast();
  const dialog = useMessageDialog();
  const accessCheck = useOrganizationAccessCheck();
  const kind = viewerKind(organization.role);
  const abilities = abilitiesOf(kind);
  const orgId = organization.id;
  const name = organization.name;

  const [address, setAddress] = useState<Address | null>(null);
  const [addressLoading, setAddressLoading] = useState(orgId !== null);
  const [members, setMembers] = useState<OrganizationMember[]>([]);
  const [membersLoading, setMembersLoading] = useState(false);
  const [invitations, setInvitations] = useState<OrganizationInvitation[]>([]);
  const [invitationsLoading, setInvitationsLoading] = useState(false);
  const [roleChanging, setRoleChanging] = useState<ReadonlySet<number>>(new Set());
  const [removing, setRemoving] = useState<ReadonlySet<number>>(new Set());
  const [cancelling, setCancelling] = useState<ReadonlySet<number>>(new Set());
  const [inviting, setInviting] = useState(false);
  const [leaving, setLeaving] = useState(false);
  const [deleting, setDeleting] = useState(false);

  // Answers for another session, clinic or a page that has gone are dropped.
  const answerScope = usePageScope();

  useEffect(() => {
    if (orgId === null) return;
    const scope = answerScope();
    setAddressLoading(true);
    addresses.getAddress(orgId).then(
      (value) => scope.holds() && setAddress(value),
      (error: unknown) => scope.holds() && toast.error(failureText(error, 'Failed to load the address.')),
    ).finally(() => scope.holds() && setAddressLoading(false));
  }, [orgId, addresses, toast, answerScope]);

  const loadMembers = useCallback(async () => {
    if (orgId === null) return;
    const scope = answerScope();
    setMembersLoading(true);
    try {
      const list = await service.getOrganizationMembers(orgId);
      if (scope.holds()) setMembers(list);
    } catch (error) {
      if (scope.holds()) toast.error(failureText(error, 'Failed to load organization members.'));
    } finally {
      if (scope.holds()) setMembersLoading(false);
    }
  }, [orgId, service, toast, answerScope]);

  const loadInvitations = useCallback(async () => {
    if (orgId === null || kind === 'member') return;
    const scope = answerScope();
    setInvitationsLoading(true);
    try {
      const list = await service.getUserInvitations(orgId);
      if (scope.holds()) setInvitations(list.filter((i) => i.status === 'pending'));
    } catch (error) {
      if (scope.holds()) toast.error(failureText(error, 'Failed to load invitations.'));
    } finally {
      if (scope.holds()) setInvitationsLoading(false);
    }
  }, [orgId, kind, service, toast, answerScope]);

  useEffect(() => {
    void loadMembers();
  }, [loadMembers]);
  useEffect(() => {
    void loadInvitations();
  }, [loadInvitations]);

  /** Sends the invitation; true when the dialog may empty and close. */
  const invite = useCallback(
    async (form: InviteForm): Promise<boolean> => {
      const email = form.email.trim();
      if (email === '' || orgId === null) {
        toast.warning('Please enter an email address.');
        return false;
      }
      if (!isValidEmail(email)) {
        toast.warning('Email must be valid.');
        return false;
      }
      const scope = answerScope();
      setInviting(true);
      try {
        const answer = await service.inviteOrganizationMember(orgId, email, form.role, form.fullName);
        if (!scope.holds()) return false;
        if (answer?.emailSent === true) toast.success(`Invitation sent to ${email}.`);
        else toast.warning('The invitation was created but the email could not be sent. Cancel it and invite again.');
        void loadMembers();
        void loadInvitations();
        return true;
      } catch (error) {
        if (scope.holds()) toast.error(failureText(error, 'Failed to send invitation.'));
        return false;
      } finally {
        if (scope.holds()) setInviting(false);
      }
    },
    [orgId, service, toast, loadMembers, loadInvitations, answerScope],
  );

  const changeRole = useCallback(
    async (member: OrganizationMember, role: string) => {
      if (orgId === null || role === member.role) return;
      const scope = answerScope();
      setRoleChanging((s) => new Set(s).add(member.id));
      try {
        await service.updateOrganizationMemberRole(orgId, member.id, role);
        if (!scope.holds()) return;
        setMembers((list) => list.map((m) => (m.id === member.id ? { ...m, role } : m)));
        toast.success('Member role updated.');
      } catch (error) {
        if (scope.holds()) toast.error(failureText(error, 'Failed to update role.'));
      } finally {
        if (scope.holds()) setRoleChanging((s) => without(s, member.id));
      }
    },
    [orgId, service, toast, answerScope],
  );

  const remove = useCallback(
    (member: OrganizationMember) => {
      if (orgId === null) return;
      dialog.open({
        title: 'Confirm Member Removal',
        message: `Remove ${memberName(member)} from ${name}?`,
        buttons: confirmButtons(async () => {
          const scope = answerScope();
          setRemoving((s) => new Set(s).add(member.id));
          try {
            await service.removeOrganizationMember(orgId, member.id);
            if (!scope.holds()) return;
            toast.success('Member removed.');
            void loadMembers();
          } catch (error) {
            if (scope.holds()) toast.error(failureText(error, 'Failed to remove member.'));
          } finally {
            if (scope.holds()) setRemoving((s) => without(s, member.id));
          }
        }),
      });
    },
    [orgId, name, dialog, service, toast, loadMembers, answerScope],
  );

  const cancelInvitation = useCallback(
    (invitation: OrganizationInvitation) => {
      if (orgId === null) return;
      dialog.open({
        title: 'Confirm Cancel Invitation',
        message: `Cancel invitation for ${invitation.email}?`,
        buttons: confirmButtons(async () => {
          const scope = answerScope();
          setCancelling((s) => new Set(s).add(invitation.id));
          try {
            await service.cancelOrganizationInvitation(orgId, invitation.id);
            if (!scope.holds()) return;
            setInvitations((list) => list.filter((i) => i.id !== invitation.id));
            toast.success('Invitation canceled.');
          } catch (error) {
            if (scope.holds()) toast.error(failureText(error, 'Failed to cancel invitation.'));
          } finally {
            if (scope.holds()) setCancelling((s) => without(s, invitation.id));
          }
        }),
      });
    },
    [orgId, dialog, service, toast, answerScope],
  );

  /** Leaving and deleting: ask, send, then the forced silent access check moves the user on. */
  const exitClinic = useCallback(
    (step: { title: string; message: string; send(org: number): Promise<unknown>; done: string; fallback: string; busy(on: boolean): void }) => {
      if (orgId === null) return;
      dialog.open({
        title: step.title,
        message: step.message,
        buttons: confirmButtons(async () => {
          const scope = answerScope();
          step.busy(true);
          try {
            await step.send(orgId);
            if (!scope.holds()) return;
            toast.success(step.done);
            await accessCheck({ force: true, announce: false });
          } catch (error) {
            if (scope.holds()) toast.error(failureText(error, step.fallback));
          } finally {
            if (scope.holds()) step.busy(false);
          }
        }),
      });
    },
    [orgId, dialog, toast, accessCheck, answerScope],
  );

  const leave = useCallback(
    () =>
      exitClinic({
        title: 'Confirm Leave',
        message: `Leave ${name}? You will lose access to this organization.`,
        send: (org) => service.leaveOrganization(org),
        done: 'You left the organization.',
        fallback: 'Failed to leave organization.',
        busy: setLeaving,
      }),
    [exitClinic, name, service],
  );

  const deleteOrganization = useCallback(
    () =>
      exitClinic({
        title: 'Confirm Delete',
        message: `Delete ${name}? This action cannot be undone.`,
        send: (org) => service.deleteOrganization(org),
        done: 'Organization deleted.',
        fallback: 'Failed to delete organization.',
        busy: setDeleting,
      }),
    [exitClinic, name, service],
  );

  return {
    organization,
    viewerId,
    kind,
    abilities,
    address,
    addressLoading,
    addressText: address ? addressLines(address) : [],
    members,
    membersLoading,
    invitations,
    invitationsLoading,
    roleChanging,
    removing,
    cancelling,
    inviting,
    leaving,
    deleting,
    loadMembers,
    loadInvitations,
    invite,
    changeRole,
    remove,
    cancelInvitation,
    leave,
    deleteOrganization,
  };
}

export type OrganizationAdmin = ReturnType<typeof useOrganizationAdmin>;
