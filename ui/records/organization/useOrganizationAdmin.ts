// State and actions of the organization page: address, members, invitations and their changes.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useMessageDialog, useToast } from '../../frame/kit';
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

  // Answers for an organization that is no longer current are dropped.
  const currentOrg = useRef(orgId);
  currentOrg.current = orgId;

  useEffect(() => {
    if (orgId === null) return;
    setAddressLoading(true);
    addresses.getAddress(orgId).then(
      (value) => currentOrg.current === orgId && setAddress(value),
      (error: unknown) => currentOrg.current === orgId && toast.error(failureText(error, 'Failed to load the address.')),
    ).finally(() => currentOrg.current === orgId && setAddressLoading(false));
  }, [orgId, addresses, toast]);

  const loadMembers = useCallback(async () => {
    if (orgId === null) return;
    setMembersLoading(true);
    try {
      const list = await service.getOrganizationMembers(orgId);
      if (currentOrg.current === orgId) setMembers(list);
    } catch (error) {
      if (currentOrg.current === orgId) toast.error(failureText(error, 'Failed to load organization members.'));
    } finally {
      if (currentOrg.current === orgId) setMembersLoading(false);
    }
  }, [orgId, service, toast]);

  const loadInvitations = useCallback(async () => {
    if (orgId === null || kind === 'member') return;
    setInvitationsLoading(true);
    try {
      const list = await service.getUserInvitations(orgId);
      if (currentOrg.current === orgId) setInvitations(list.filter((i) => i.status === 'pending'));
    } catch (error) {
      if (currentOrg.current === orgId) toast.error(failureText(error, 'Failed to load invitations.'));
    } finally {
      if (currentOrg.current === orgId) setInvitationsLoading(false);
    }
  }, [orgId, kind, service, toast]);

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
      setInviting(true);
      try {
        const answer = await service.inviteOrganizationMember(orgId, email, form.role, form.fullName);
        if (answer?.emailSent === true) toast.success(`Invitation sent to ${email}.`);
        else toast.warning('The invitation was created but the email could not be sent. Cancel it and invite again.');
        void loadMembers();
        void loadInvitations();
        return true;
      } catch (error) {
        toast.error(failureText(error, 'Failed to send invitation.'));
        return false;
      } finally {
        setInviting(false);
      }
    },
    [orgId, service, toast, loadMembers, loadInvitations],
  );

  const changeRole = useCallback(
    async (member: OrganizationMember, role: string) => {
      if (orgId === null || role === member.role) return;
      setRoleChanging((s) => new Set(s).add(member.id));
      try {
        await service.updateOrganizationMemberRole(orgId, member.id, role);
        setMembers((list) => list.map((m) => (m.id === member.id ? { ...m, role } : m)));
        toast.success('Member role updated.');
      } catch (error) {
        toast.error(failureText(error, 'Failed to update role.'));
      } finally {
        setRoleChanging((s) => without(s, member.id));
      }
    },
    [orgId, service, toast],
  );

  const remove = useCallback(
    (member: OrganizationMember) => {
      if (orgId === null) return;
      dialog.open({
        title: 'Confirm Member Removal',
        message: `Remove ${memberName(member)} from ${name}?`,
        buttons: confirmButtons(async () => {
          setRemoving((s) => new Set(s).add(member.id));
          try {
            await service.removeOrganizationMember(orgId, member.id);
            toast.success('Member removed.');
            void loadMembers();
          } catch (error) {
            toast.error(failureText(error, 'Failed to remove member.'));
          } finally {
            setRemoving((s) => without(s, member.id));
          }
        }),
      });
    },
    [orgId, name, dialog, service, toast, loadMembers],
  );

  const cancelInvitation = useCallback(
    (invitation: OrganizationInvitation) => {
      if (orgId === null) return;
      dialog.open({
        title: 'Confirm Cancel Invitation',
        message: `Cancel invitation for ${invitation.email}?`,
        buttons: confirmButtons(async () => {
          setCancelling((s) => new Set(s).add(invitation.id));
          try {
            await service.cancelOrganizationInvitation(orgId, invitation.id);
            setInvitations((list) => list.filter((i) => i.id !== invitation.id));
            toast.success('Invitation canceled.');
          } catch (error) {
            toast.error(failureText(error, 'Failed to cancel invitation.'));
          } finally {
            setCancelling((s) => without(s, invitation.id));
          }
        }),
      });
    },
    [orgId, dialog, service, toast],
  );

  /** Leaving and deleting: ask, send, then the forced silent access check moves the user on. */
  const exitClinic = useCallback(
    (step: { title: string; message: string; send(org: number): Promise<unknown>; done: string; fallback: string; busy(on: boolean): void }) => {
      if (orgId === null) return;
      dialog.open({
        title: step.title,
        message: step.message,
        buttons: confirmButtons(async () => {
          step.busy(true);
          try {
            await step.send(orgId);
            toast.success(step.done);
            await accessCheck({ force: true, announce: false });
          } catch (error) {
            toast.error(failureText(error, step.fallback));
          } finally {
            step.busy(false);
          }
        }),
      });
    },
    [orgId, dialog, toast, accessCheck],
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
