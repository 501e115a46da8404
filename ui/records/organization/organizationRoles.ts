// What the viewer may do on the organization page, by their role in the current clinic.
import type { OrganizationMember } from './organizationMember';

/** "owner" and "member" are told apart; every other role (or none) manages. */
export type ViewerKind = 'owner' | 'manager' | 'member';

export function viewerKind(role: string | null | undefined): ViewerKind {
  const lower = (role ?? '').toLowerCase();
  return lower === 'owner' || lower === 'member' ? lower : 'manager';
}

export interface Abilities {
  editName: boolean;
  editAddress: boolean;
  manageInvitations: boolean;
  changeRoles: boolean;
  removeMembers: boolean;
  deleteOrganization: boolean;
  leave: boolean;
}

export function abilitiesOf(kind: ViewerKind): Abilities {
  const managing = kind !== 'member';
  return {
    editName: managing,
    editAddress: kind === 'owner',
    manageInvitations: managing,
    changeRoles: managing,
    removeMembers: managing,
    deleteOrganization: kind === 'owner',
    leave: kind !== 'owner',
  };
}

const isOwnerRow = (member: OrganizationMember) => member.role.toLowerCase() === 'owner';

/** The role drop-down shows only for a managing viewer on someone else's non-owner row. */
export function canChangeRoleOf(kind: ViewerKind, member: OrganizationMember, viewerId: number | null | undefined): boolean {
  return abilitiesOf(kind).changeRoles && !isOwnerRow(member) && member.user_id !== viewerId;
}

export function canRemove(kind: ViewerKind, member: OrganizationMember, viewerId: number | null | undefined): boolean {
  return abilitiesOf(kind).removeMembers && !isOwnerRow(member) && member.user_id !== viewerId;
}

export function removeHint(member: OrganizationMember, viewerId: number | null | undefined): string {
  if (member.user_id === viewerId) return 'You cannot remove yourself.';
  if (isOwnerRow(member)) return 'You cannot remove the owner';
  return 'Remove member';
}

export const ASSIGNABLE_ROLES = ['admin', 'member'] as const;
