// Requests of the organization page: members, invitations, roles, leaving and deleting a clinic.
import { apiV1, apiV2, type Api } from '../../frame/api/apiClient';
import { buildOrganizationMember, listFrom, type OrganizationMember } from './organizationMember';

export interface OrganizationInvitation {
  id: number;
  email: string;
  role: string;
  status: string;
  created_at?: string;
  expires_at?: string;
}

export interface InviteAnswer {
  emailSent?: boolean;
  [key: string]: unknown;
}

type OrgId = number | string;

function buildInvitation(raw: unknown): OrganizationInvitation {
  const r = (typeof raw === 'object' && raw !== null ? raw : {}) as Record<string, unknown>;
  const text = (v: unknown) => (typeof v === 'string' ? v : '');
  const invitation: OrganizationInvitation = { id: Number(r.id) || 0, email: text(r.email), role: text(r.role), status: text(r.status) };
  if (typeof r.created_at === 'string') invitation.created_at = r.created_at;
  if (typeof r.expires_at === 'string') invitation.expires_at = r.expires_at;
  return invitation;
}

/** The trimmed name; else the address before "@"; else the whole address. */
export function inviteeName(email: string, fullName?: string): string {
  const name = (fullName ?? '').trim();
  if (name !== '') return name;
  const local = email.split('@')[0];
  return local !== '' ? local : email;
}

const members = (answer: unknown, key: string) => listFrom(answer, key).map(buildOrganizationMember);

export function createOrganizationService(v1: Api, v2: Api) {
  const readers: ((org: OrgId) => Promise<OrganizationMember[]>)[] = [
    async (org) => members(await v1.get('/user/admin/org/users', { orgId: org }), 'users'),
    async (org) => members(await v1.get(`/organization/${org}/members`), 'members'),
    async (org) => members(await v1.get('/organization-memberships', { orgId: org }), 'memberships'),
    async (org) => members(await v1.get('/organization/members', { orgId: org }), 'members'),
  ];

  return {
    /** The first of four readings that answers; the last failure when none does. */
    async getOrganizationMembers(org: OrgId): Promise<OrganizationMember[]> {
      let failure: unknown;
      for (const read of readers) {
        try {
          return await read(org);
        } catch (error) {
          failure = error;
        }
      }
      throw failure;
    },
    getOrganizationUsers: (org: OrgId) => readers[0](org),
    updateOrganizationName: (org: OrgId, name: string) => v1.put<unknown>(`/user/admin/organization/${org}`, { name }),
    inviteOrganizationMember: (org: OrgId, email: string, role: string, fullName?: string) =>
      v2.post<InviteAnswer | null>(`/organizations/${org}/invitations`, { email, fullName: inviteeName(email, fullName), role }),
    removeOrganizationMember: (org: OrgId, memberId: number) => v1.delete<unknown>(`/user/organization/${org}/members/${memberId}`),
    updateOrganizationMemberRole: (org: OrgId, memberId: number, role: string) =>
      v1.put<unknown>(`/user/organization/${org}/members/${memberId}`, { role }),
    cancelOrganizationInvitation: (org: OrgId, invitationId: number) => v2.delete<unknown>(`/organizations/${org}/invitations/${invitationId}`),
    leaveOrganization: (org: OrgId) => v2.post<unknown>(`/organizations/${org}/leave`),
    deleteOrganization: (org: OrgId) => v1.delete<unknown>(`/user/admin/organization/${org}`),
    async getUserInvitations(org: OrgId): Promise<OrganizationInvitation[]> {
      return listFrom(await v1.get('/user/admin/invitations', { orgId: org }), 'invitations').map(buildInvitation);
    },
  };
}

export type OrganizationServiceApi = ReturnType<typeof createOrganizationService>;

export const OrganizationService: OrganizationServiceApi = createOrganizationService(apiV1, apiV2);
