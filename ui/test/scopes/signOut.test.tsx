// Answers that arrive after a sign-out change nothing: not the store, the screen, the address,
// a toast or the sensor. One case per place that asks; each asks, the user signs out the way
// the sign-out action does, then the answer comes.
import { act, cleanup, fireEvent, render, renderHook, screen, waitFor } from '@testing-library/react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import type { ReactNode } from 'react';
import { Provider } from 'react-redux';
import { createMemoryRouter, MemoryRouter, RouterProvider, useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createDeviceCleanup } from '../../acquisition/bluetooth/cleanupDeviceOnSignOut';
import { connectRegisteredSensor } from '../../acquisition/devices/connectRegisteredSensor';
import type { ClinicDeviceServiceApi } from '../../acquisition/devices/clinicDeviceService';
import { useKeptScanUpload } from '../../acquisition/monitor/useKeptScanUpload';
import { AuthServicesProvider } from '../../frame/auth/authServices';
import { useEnterOrganization } from '../../frame/invitations/useEnterOrganization';
import { FeedbackProviders } from '../../frame/kit';
import { beginSession } from '../../frame/scope';
import { createSessionActions } from '../../frame/session/sessionActions';
import { selectDevice, setDeviceStatus } from '../../frame/store/deviceSlice';
import type { KeptScan } from '../../frame/store/keptScanSlice';
import type { StateStore } from '../../frame/store/stateStore';
import { createAuthHarness } from '../../frame/testing/authHarness';
import { createTestStore, toastMessages } from '../../frame/testing/pageHarness';
import { RecordServicesProvider, type RecordServices } from '../../records';
import { AdminServicesProvider, type AdminServices } from '../../records/common/AdminServices';
import { EditProfilePage } from '../../records/settings/EditProfilePage';

const fakes = vi.hoisted(() => ({
  users: { syncUser: vi.fn(), getMyUser: vi.fn(), getMyOrganizations: vi.fn() },
}));
vi.mock('../../frame/identity/identityService', () => ({
  identity: () => ({ ready: async () => undefined, currentUser: () => ({ email: 'ann@clinic.test' }), signOut: async () => undefined }),
}));
vi.mock('../../frame/session/userService', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../frame/session/userService')>()),
  UserService: fakes.users,
}));

const { SignedInLayout } = await import('../../frame/signedIn/SignedInLayout');

/** An answer held back until the case lets it through. */
function later<T>() {
  let settle!: (value: T) => void;
  let fail!: (error: unknown) => void;
  const promise = new Promise<T>((resolve, reject) => {
    settle = resolve;
    fail = reject;
  });
  return { promise, settle, fail };
}

const ANN = { id: 41, email: 'ann@clinic.test', full_name: 'Ann Lee', system_role: 'user' };
const NORTH = { id: 12, name: 'North Clinic', role: 'owner' };
const SOUTH = { id: 14, name: 'South Clinic', role: 'member' };

let store: StateStore;
const disconnects = vi.fn(async () => undefined);

/** The sign-out action as the user menu runs it: the sensor released, the identity signed out, the store emptied. */
function signOut(): Promise<void> {
  return createSessionActions({
    getState: store.getState,
    dispatch: store.dispatch,
    navigate: () => undefined,
    identity: { currentUser: () => null, signInWithCustomToken: async () => ({ user: { email: null } }), signOut: async () => undefined },
    users: { syncUser: async () => null, getMyOrganizations: async () => [] },
    readPendingJoin: () => null,
    clearTempPassword: () => undefined,
    releaseDevice: createDeviceCleanup({ getState: store.getState, dispatch: store.dispatch, disconnect: disconnects, boundMs: 10 }),
    exchangeGoogleIdToken: async () => '',
    exchangeGoogleCode: async () => ({ token: '' }),
    setLoading: () => undefined,
  }).logout();
}

function Where() {
  return <output data-testid="where">{useLocation().pathname}</output>;
}

function frame(path = '/dashboard') {
  const page = <Where />;
  const router = createMemoryRouter(
    [
      { element: <SignedInLayout />, children: ['/dashboard', '/about'].map((p) => ({ path: p, element: page })) },
      { path: '/auth/login', element: page },
      { path: '/auth/welcome', element: page },
    ],
    { initialEntries: [path] },
  );
  render(
    <Provider store={store}>
      <QueryClientProvider client={new QueryClient()}>
        <FeedbackProviders>
          <RouterProvider router={router} />
        </FeedbackProviders>
      </QueryClientProvider>
    </Provider>,
  );
  return router;
}

function providers(children: ReactNode, extra: (node: ReactNode) => ReactNode = (node) => node) {
  return (
    <Provider store={store}>
      <FeedbackProviders>
        <MemoryRouter initialEntries={['/here']}>
          {extra(children)}
          <Where />
        </MemoryRouter>
      </FeedbackProviders>
    </Provider>
  );
}

/** A case: starts the asking, and says how its late answer comes and what must not have changed. */
interface Late {
  answer(): Promise<void> | void;
  unchanged(): void;
}

/** A registry connect whose lease and link answer when the case says. */
function registryConnect(lease: Promise<{ token: string }>, linked: Promise<true>) {
  const service = {
    listClinicDevices: vi.fn(),
    acquireLease: vi.fn(() => lease),
    renewLease: vi.fn(async () => undefined),
    releaseLease: vi.fn(async () => undefined),
    freeDevice: vi.fn(),
  } satisfies Record<keyof ClinicDeviceServiceApi, unknown>;
  const link = { connectBluetoothDevice: vi.fn(() => linked), disconnectBluetoothDevice: vi.fn(async () => true as const) };
  const toast = { error: vi.fn(), warning: vi.fn(), success: vi.fn() };
  const card = { id: 5, identifier: 'JQX600-Mock', lease: null };
  const connecting = connectRegisteredSensor(
    { getState: store.getState, dispatch: store.dispatch, service, findAddressByName: async () => 'AA-MOCK', link, toast, refresh: () => undefined },
    card,
    () => undefined,
  );
  return { service, link, toast, connecting };
}

const cases: [string, () => Promise<Late>][] = [
  [
    "the frame's profile re-read on a new address",
    async () => {
      const router = frame();
      await screen.findByTestId('desktop-header');
      const profile = later<Record<string, unknown>>();
      fakes.users.getMyUser.mockReturnValue(profile.promise);
      await act(() => router.navigate('/about'));
      await waitFor(() => expect(fakes.users.getMyUser).toHaveBeenCalledTimes(2));
      return {
        answer: () => act(async () => profile.settle({ ...ANN })),
        unchanged: () => expect(store.getState().auth.user.id).toBeNull(),
      };
    },
  ],
  [
    "the frame's sync-user step",
    async () => {
      const sync = later<Record<string, unknown>>();
      fakes.users.syncUser.mockReturnValue(sync.promise);
      frame();
      await waitFor(() => expect(fakes.users.syncUser).toHaveBeenCalled());
      return {
        answer: () => act(async () => sync.settle({ ...ANN, full_name: 'Ann Synced' })),
        unchanged: () => {
          expect(store.getState().auth.user.id).toBeNull();
          expect(fakes.users.getMyOrganizations).not.toHaveBeenCalled();
        },
      };
    },
  ],
  [
    "the frame's organization access check",
    async () => {
      const memberships = later<unknown[]>();
      fakes.users.getMyOrganizations.mockReturnValue(memberships.promise);
      frame();
      await waitFor(() => expect(fakes.users.getMyOrganizations).toHaveBeenCalled());
      return {
        // The current clinic is gone from the list: a check that still counted would switch and announce it.
        answer: () => act(async () => memberships.settle([SOUTH])),
        unchanged: () => {
          expect(store.getState().auth.organizations).toEqual([]);
          expect(store.getState().auth.organization.id).toBe(NORTH.id);
          expect(toastMessages()).toEqual([]);
        },
      };
    },
  ],
  [
    "a registry connect's lease",
    async () => {
      const lease = later<{ token: string }>();
      const { service, link, toast, connecting } = registryConnect(lease.promise, Promise.resolve(true));
      await waitFor(() => expect(service.acquireLease).toHaveBeenCalled());
      return {
        answer: async () => {
          lease.settle({ token: 'tok-1' });
          await connecting;
        },
        unchanged: () => {
          expect(store.getState().device).toMatchObject({ device: null, lease: null });
          expect(link.connectBluetoothDevice).not.toHaveBeenCalled();
          expect(Object.values(toast).every((f) => f.mock.calls.length === 0)).toBe(true);
        },
      };
    },
  ],
  [
    "a registry connect's link",
    async () => {
      const linked = later<true>();
      const { link, connecting } = registryConnect(Promise.resolve({ token: 'tok-1' }), linked.promise);
      await waitFor(() => expect(link.connectBluetoothDevice).toHaveBeenCalled());
      return {
        answer: async () => {
          linked.settle(true);
          await connecting;
        },
        unchanged: () => {
          expect(store.getState().device).toMatchObject({ device: null, lease: null, status: 'disconnected' });
          // The link that came up after the sign-out goes again.
          expect(link.disconnectBluetoothDevice).toHaveBeenCalled();
        },
      };
    },
  ],
  [
    'entering a clinic (welcome and join pages)',
    async () => {
      const sync = later<Record<string, unknown>>();
      const harness = createAuthHarness({ user: { email: 'ann@clinic.test' } });
      harness.services.users = { ...harness.services.users, syncUser: () => sync.promise, getMyOrganizations: async () => [NORTH] as never };
      const { result } = renderHook(() => useEnterOrganization(), {
        wrapper: ({ children }) => providers(children, (node) => <AuthServicesProvider services={harness.services}>{node}</AuthServicesProvider>),
      });
      const entering = result.current(NORTH.id);
      return {
        answer: async () => {
          await act(async () => sync.settle({ ...ANN }));
          await entering;
        },
        unchanged: () => {
          expect(store.getState().auth.user.id).toBeNull();
          expect(store.getState().auth.organizations).toEqual([]);
          expect(screen.getByTestId('where').textContent).toBe('/here');
        },
      };
    },
  ],
  [
    "a scan's upload (its failure)",
    async () => {
      const upload = later<never>();
      const services = { patients: {}, reports: { submitScan: () => upload.promise } } as unknown as RecordServices;
      const { result } = renderHook(() => useKeptScanUpload(), {
        wrapper: ({ children }) => providers(children, (node) => <RecordServicesProvider services={services}>{node}</RecordServicesProvider>),
      });
      const scan: KeptScan = { patientId: 7, patientName: 'Adam Smith', organizationId: 12, userId: 41, body: {}, keptAt: '2026-03-01T09:00:00.000Z' };
      let sending!: Promise<void>;
      act(() => {
        sending = result.current.send(scan);
      });
      return {
        answer: async () => {
          await act(async () => {
            upload.fail(new Error('Service is resting'));
            await sending;
          });
        },
        unchanged: () => {
          expect(store.getState().keptScan).toEqual({ scan: null, sending: false });
          expect(toastMessages()).toEqual([]);
        },
      };
    },
  ],
  [
    'a profile edit',
    async () => {
      const saved = later<Record<string, unknown>>();
      const services = { users: { updateMyProfile: () => saved.promise } } as unknown as AdminServices;
      render(providers(<EditProfilePage />, (node) => <AdminServicesProvider services={services}>{node}</AdminServicesProvider>));
      fireEvent.change(screen.getByDisplayValue('Ann Lee'), { target: { value: 'Ann Changed' } });
      fireEvent.click(screen.getByRole('button', { name: 'Save Changes' }));
      return {
        answer: () => act(async () => saved.settle({ ...ANN, full_name: 'Ann Changed' })),
        unchanged: () => {
          expect(store.getState().auth.user.id).toBeNull();
          expect(toastMessages()).toEqual([]);
        },
      };
    },
  ],
];

beforeEach(() => {
  // Signed in: the identity's event with a user opens the session the sign-out ends.
  beginSession();
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: 1280 });
  store = createTestStore({ user: { ...ANN }, organization: { ...NORTH } });
  store.dispatch(selectDevice({ id: 'AA-MOCK', name: 'JQX600-Mock', type: 'bluetooth' }));
  store.dispatch(setDeviceStatus('connected'));
  fakes.users.syncUser.mockResolvedValue(null);
  fakes.users.getMyUser.mockResolvedValue({ ...ANN });
  fakes.users.getMyOrganizations.mockResolvedValue([NORTH, SOUTH]);
});
afterEach(async () => {
  cleanup();
  await new Promise((r) => setTimeout(r, 0));
  vi.clearAllMocks();
});

describe('an answer that arrives after a sign-out changes nothing', () => {
  it.each(cases)('%s', async (_name, start) => {
    const late = await start();
    await act(() => signOut());
    expect(store.getState().auth.user.id).toBeNull();
    await late.answer();
    await act(() => new Promise((r) => setTimeout(r, 0)));
    late.unchanged();
  });
});
