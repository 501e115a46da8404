// The signed-in user's own account on the cloud API.
import { apiV1, apiV2, type Api } from '../api/apiClient';
import { buildOrganization, buildUser, isEmptyAnswer, type Organization, type User } from '../domain';

/** The user record as the server sends it, before it becomes a `User`. */
export type ServerUser = Record<string, unknown>;

interface MembershipItem {
  organization?: { id?: number | null; name?: string } | null;
  role?: string;
}

function organizationOf(item: MembershipItem): Organization {
  const record: Record<string, unknown> = { id: item.organization?.id ?? null, name: item.organization?.name ?? '' };
  if (item.role !== undefined) record.role = item.role;
  return buildOrganization(record);
}

function asRecord(value: unknown): ServerUser | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as ServerUser) : null;
}

export function createUserService(v1: Api, v2: Api) {
  return {
    /** The user's organizations, sorted by name. */
    async getMyOrganizations(): Promise<Organization[]> {
      const items = await v1.get<unknown>('/user/organizations');
      const list = Array.isArray(items) ? (items as MembershipItem[]) : [];
      return list.map(organizationOf).sort((a, b) => a.name.localeCompare(b.name));
    },
    /** Null when the answer holds no user record (storing an empty user would sign the user out). */
    async getMyUser(): Promise<User | null> {
      const record = asRecord(await v1.get<unknown>('/user/profile'));
      return isEmptyAnswer(record) ? null : buildUser(record);
    },
    /** The server's user record (or null) as it comes. */
    syncUser(email: string): Promise<ServerUser | null> {
      return v1.post<ServerUser | null>('/auth/sync-user', { email });
    },
    /** Null when the answer holds no user record, as for `getMyUser`. */
    async updateMyProfile(name: string): Promise<User | null> {
      const record = asRecord(await v1.put<unknown>('/user', { name }));
      return isEmptyAnswer(record) ? null : buildUser(record);
    },
    deleteMyAccount(): Promise<unknown> {
      return v1.delete<unknown>('/user');
    },
    /** Tells the server that the temporary password has been replaced. */
    notifyPasswordChanged(): Promise<unknown> {
      return v2.post<unknown>('/account/password-changed');
    },
  };
}

export type UserServiceApi = ReturnType<typeof createUserService>;

export const UserService: UserServiceApi = createUserService(apiV1, apiV2);
