// What the sign-in pages call: identity, the cloud API's account, user, invitation and
// clinic services, and the session actions' services. Pages take them from this context
// so that a test can hand in its own.
import { createContext, useContext, type ReactNode } from 'react';
import { identity as pageIdentity } from '../identity/identityService';
import { ClinicService, type ClinicServiceApi } from '../invitations/clinicService';
import { InvitationService, type InvitationServiceApi } from '../invitations/invitationService';
import { clearReferral, readReferral } from '../layout/referral';
import { AccountService, type AccountServiceApi } from '../session/accountService';
import type { SessionServices } from '../session/useSessionActions';
import { UserService, type UserServiceApi } from '../session/userService';
import { exchangeGoogleCode } from './oauthRequests';

export interface AuthUser {
  email: string | null;
  emailVerified: boolean;
  displayName: string | null;
}

/** The identity operations the sign-in pages use. */
export interface AuthIdentity {
  ready(): Promise<void>;
  currentUser(): AuthUser | null;
  reloadUser(): Promise<void>;
  signInWithEmail(email: string, password: string): Promise<unknown>;
  createAccount(email: string, password: string, displayName: string): Promise<unknown>;
  signInWithApple(idToken: string, rawNonce?: string): Promise<{ user: { email: string | null } }>;
  reauthenticateWithGoogle(idToken: string): Promise<unknown>;
  reauthenticateWithApple(idToken: string, rawNonce?: string): Promise<unknown>;
  reauthenticateWithPassword(email: string, password: string): Promise<unknown>;
  changePassword(newPassword: string): Promise<void>;
}

export interface AuthServices {
  identity: AuthIdentity;
  account: AccountServiceApi;
  users: Pick<UserServiceApi, 'syncUser' | 'getMyOrganizations' | 'notifyPasswordChanged'>;
  invitations: InvitationServiceApi;
  clinics: ClinicServiceApi;
  exchangeGoogleCode: typeof exchangeGoogleCode;
  /** The referral code the program was first opened with (`?ref=`). */
  referral: { read(): string | null; clear(): void };
  /** Replaces the session actions' services (tests); the page's own when absent. */
  session?: Partial<SessionServices>;
}

// The identity service is set up on first use, not when this module loads.
const lazyIdentity: AuthIdentity = {
  ready: () => pageIdentity().ready(),
  currentUser: () => pageIdentity().currentUser(),
  reloadUser: () => pageIdentity().reloadUser(),
  signInWithEmail: (email, password) => pageIdentity().signInWithEmail(email, password),
  createAccount: (email, password, name) => pageIdentity().createAccount(email, password, name),
  signInWithApple: (idToken, rawNonce) => pageIdentity().signInWithApple(idToken, rawNonce),
  reauthenticateWithGoogle: (idToken) => pageIdentity().reauthenticateWithGoogle(idToken),
  reauthenticateWithApple: (idToken, rawNonce) => pageIdentity().reauthenticateWithApple(idToken, rawNonce),
  reauthenticateWithPassword: (email, password) => pageIdentity().reauthenticateWithPassword(email, password),
  changePassword: (password) => pageIdentity().changePassword(password),
};

export const pageAuthServices: AuthServices = {
  identity: lazyIdentity,
  account: AccountService,
  users: UserService,
  invitations: InvitationService,
  clinics: ClinicService,
  exchangeGoogleCode,
  referral: { read: () => readReferral(), clear: clearReferral },
};

const AuthServicesContext = createContext<AuthServices>(pageAuthServices);

export function AuthServicesProvider({ services, children }: { services: AuthServices; children?: ReactNode }) {
  return <AuthServicesContext.Provider value={services}>{children}</AuthServicesContext.Provider>;
}

export function useAuthServices(): AuthServices {
  return useContext(AuthServicesContext);
}
