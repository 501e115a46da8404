// Hands the signed-in layout's one organization access check to the pages that must re-run it
// (after leaving or deleting a clinic), so its single flight and throttle stay shared.
import { createContext, useContext, type ReactNode } from 'react';
import type { OrganizationAccessCheckRun } from './organizationAccessCheck';

const noCheck: OrganizationAccessCheckRun = async () => undefined;

const AccessCheckContext = createContext<OrganizationAccessCheckRun>(noCheck);

export function AccessCheckProvider({ check, children }: { check: OrganizationAccessCheckRun; children?: ReactNode }) {
  return <AccessCheckContext.Provider value={check}>{children}</AccessCheckContext.Provider>;
}

export function useOrganizationAccessCheck(): OrganizationAccessCheckRun {
  return useContext(AccessCheckContext);
}
