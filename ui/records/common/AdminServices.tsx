// What the organization and settings pages call, replaceable as a whole in component tests.
import { createContext, useContext, type ReactNode } from 'react';
import { identity } from '../../frame/identity/identityService';
import type { SessionServices } from '../../frame/session/useSessionActions';
import { UserService, type UserServiceApi } from '../../frame/session/userService';
import { AddressService, type AddressServiceApi } from '../organization/addressService';
import { OrganizationService, type OrganizationServiceApi } from '../organization/organizationService';
import { ReferralService, type ReferralServiceApi } from '../settings/referralService';

/** The identity provider's password operations for the signed-in user. */
export interface PasswordIdentity {
  currentEmail(): string | null;
  reauthenticateWithPassword(email: string, password: string): Promise<unknown>;
  changePassword(newPassword: string): Promise<void>;
}

export interface AdminServices {
  organizations: OrganizationServiceApi;
  addresses: AddressServiceApi;
  referrals: ReferralServiceApi;
  users: Pick<UserServiceApi, 'updateMyProfile' | 'deleteMyAccount'>;
  password: PasswordIdentity;
  /** Replaces the session actions' services (tests); the page's own when absent. */
  session?: Partial<SessionServices>;
}

// The identity service is set up on first use, not when this module loads.
const pagePassword: PasswordIdentity = {
  currentEmail: () => identity().currentUser()?.email ?? null,
  reauthenticateWithPassword: (email, password) => identity().reauthenticateWithPassword(email, password),
  changePassword: (password) => identity().changePassword(password),
};

const AdminServicesContext = createContext<AdminServices>({
  organizations: OrganizationService,
  addresses: AddressService,
  referrals: ReferralService,
  users: UserService,
  password: pagePassword,
});

export function AdminServicesProvider({ services, children }: { services: AdminServices; children?: ReactNode }) {
  return <AdminServicesContext.Provider value={services}>{children}</AdminServicesContext.Provider>;
}

export function useAdminServices(): AdminServices {
  return useContext(AdminServicesContext);
}
