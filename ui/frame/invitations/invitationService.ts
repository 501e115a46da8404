// Invitations as the invited user sees them; the token is URL-encoded in every path.
import { apiV2, type Api } from '../api/apiClient';
import type { OrganizationRole } from '../domain';

export type InvitationStatus = 'pending' | 'accepted' | 'declined' | 'cancelled' | 'expired';

export interface Invitation {
  token: string;
  organizationId?: number;
  organizationName: string;
  role: OrganizationRole | string;
  invitedBy?: string;
  email: string;
  status: InvitationStatus | string;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

function invitationOf(value: unknown): Invitation {
  const record = typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
  const invitation: Invitation = {
    token: text(record.token),
    organizationName: text(record.organizationName),
    role: text(record.role),
    email: text(record.email),
    status: text(record.status),
  };
  if (typeof record.organizationId === 'number') invitation.organizationId = record.organizationId;
  if (typeof record.invitedBy === 'string' && record.invitedBy !== '') invitation.invitedBy = record.invitedBy;
  return invitation;
}

const tokenPath = (token: string) => `/invitations/${encodeURIComponent(token)}`;

export function createInvitationService(v2: Api) {
  return {
    async getMyInvitations(): Promise<Invitation[]> {
      const list = await v2.get<unknown>('/invitations/mine');
      return Array.isArray(list) ? list.map(invitationOf) : [];
    },
    async getInvitation(token: string): Promise<Invitation> {
      return invitationOf(await v2.get<unknown>(tokenPath(token)));
    },
    /** The clinic the user now belongs to. */
    async acceptInvitation(token: string): Promise<number | undefined> {
      const answer = await v2.post<unknown>(`${tokenPath(token)}/accept`);
      const id = typeof answer === 'object' && answer !== null ? (answer as Record<string, unknown>).organizationId : undefined;
      return typeof id === 'number' ? id : undefined;
    },
    async declineInvitation(token: string): Promise<void> {
      await v2.post<unknown>(`${tokenPath(token)}/decline`);
    },
  };
}

export type InvitationServiceApi = ReturnType<typeof createInvitationService>;

export const InvitationService: InvitationServiceApi = createInvitationService(apiV2);
