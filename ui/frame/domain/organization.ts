// An organization (clinic) and the user's role in it.
import { has, type ServerRecord } from './serverRecord';

export type OrganizationRole = 'owner' | 'admin' | 'member' | 'viewer';

export interface Organization {
  /** Null means no organization. */
  id: number | null;
  name: string;
  role?: OrganizationRole | string;
}

export const emptyOrganization = (): Organization => ({ id: null, name: '' });

export function buildOrganization(record: ServerRecord | null | undefined): Organization {
  if (record === null || record === undefined) return emptyOrganization();
  const organization: Organization = {
    id: (record.id as number | null | undefined) ?? null,
    name: (record.name as string | undefined) ?? '',
  };
  if (has(record, 'role')) organization.role = record.role as string;
  return organization;
}
