// Component tests of the organization and settings pages: a memory store with a signed-in user
// and a current clinic, the feedback services, a memory router, the access check and the
// administration services over the recorded fake of the cloud API.
import type { ReactNode } from 'react';
import { render } from '@testing-library/react';
import { Provider } from 'react-redux';
import { createApiClient, type ApiIdentity } from '../../frame/api/apiClient';
import { FeedbackProviders } from '../../frame/kit';
import { AccessCheckProvider } from '../../frame/signedIn/accessCheckContext';
import type { OrganizationAccessCheckRun } from '../../frame/signedIn/organizationAccessCheck';
import { setOrganization, setOrganizations, setUser } from '../../frame/store/sessionSlice';
import { createTestStore } from '../../frame/testing/pageHarness';
import { createUserService } from '../../frame/session/userService';
import { AdminServicesProvider, type AdminServices, type PasswordIdentity } from '../common/AdminServices';
import { createAddressService } from '../organization/addressService';
import { createOrganizationService } from '../organization/organizationService';
import { createReferralService } from '../settings/referralService';
import { API, PageRoutes } from './recordsHarness';

const identity: ApiIdentity = { ready: async () => undefined, hasUser: () => true, freshIdToken: async () => 't', signOut: async () => undefined };

export interface AdminHarnessOptions {
  route?: string;
  path?: string;
  role?: string | null;
  user?: Record<string, unknown>;
  organizations?: Record<string, unknown>[];
  password?: Partial<PasswordIdentity>;
  accessCheck?: OrganizationAccessCheckRun;
  /** Filled with what the session services were asked to do ("signOut", …). */
  calls?: string[];
}

export const TEST_USER = { id: 20, full_name: 'Ada Admin', email: 'ada@clinic.test', created_at: '2026-01-05T15:07:00', last_login_at: '2026-02-03T15:07:00' };

export function renderAdmin(page: ReactNode, options: AdminHarnessOptions = {}) {
  const store = createTestStore();
  const calls = options.calls ?? [];
  store.dispatch(setUser(options.user ?? TEST_USER));
  const role = options.role === undefined ? 'admin' : options.role;
  store.dispatch(setOrganization({ id: 4, name: 'Riverside Clinic', ...(role === null ? {} : { role }) }));
  store.dispatch(setOrganizations(options.organizations ?? [{ id: 4, name: 'Riverside Clinic', role: role ?? undefined }]));
  const v1 = createApiClient({ base: `${API}/api`, identity });
  const v2 = createApiClient({ base: `${API}/v2`, identity });
  const services: AdminServices = {
    organizations: createOrganizationService(v1, v2),
    addresses: createAddressService(v2),
    referrals: createReferralService(v2),
    users: createUserService(v1, v2),
    password: {
      currentEmail: () => 'ada@clinic.test',
      reauthenticateWithPassword: async () => undefined,
      changePassword: async () => undefined,
      ...options.password,
    },
    session: {
      getState: store.getState,
      dispatch: store.dispatch,
      identity: {
        currentUser: () => null,
        signInWithCustomToken: async () => ({ user: { email: null } }),
        signOut: async () => {
          calls.push('signOut');
        },
      },
      clearTempPassword: () => undefined,
      releaseDevice: async () => undefined,
    },
  };
  const route = options.route ?? '/';
  const result = render(
    <Provider store={store}>
      <FeedbackProviders>
        <AccessCheckProvider check={options.accessCheck ?? (async () => undefined)}>
          <AdminServicesProvider services={services}>
            <PageRoutes page={page} route={route} path={options.path} />
          </AdminServicesProvider>
        </AccessCheckProvider>
      </FeedbackProviders>
    </Provider>,
  );
  return { ...result, store, calls };
}
