import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useEffect, type ReactNode } from 'react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { Provider } from 'react-redux';
import { createMemoryRouter, RouterProvider, useLocation, type RouteObject } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastProvider } from '../kit/feedback/ToastService';
import { setKioskMode } from '../store/sessionSlice';
import type { StateStore } from '../store/stateStore';
import { createTestStore, toastMessages } from '../testing/pageHarness';
import { installFakeBridge } from '../testing/fakeBridge';
import type { Organization } from '../domain';
import { FramePiecesProvider, type FramePieces } from './framePieces';

const fakes = vi.hoisted(() => ({
  platform: 'linux',
  identityUser: { email: 'ann@clinic.test' } as { email: string } | null,
  signOuts: 0,
  forbidden: new Set<(path: string) => void>(),
  users: {
    syncUser: vi.fn(),
    getMyUser: vi.fn(),
    getMyOrganizations: vi.fn(),
  },
}));

vi.mock('../identity/identityService', () => ({
  identity: () => ({
    ready: async () => undefined,
    currentUser: () => fakes.identityUser,
    signOut: async () => {
      fakes.signOuts += 1;
    },
  }),
}));
vi.mock('../session/userService', () => ({ UserService: fakes.users }));
vi.mock('../api/apiClient', () => ({
  onForbidden: (listener: (path: string) => void) => {
    fakes.forbidden.add(listener);
    return () => fakes.forbidden.delete(listener);
  },
}));
vi.mock('../platform/layoutMode', async (importOriginal) => {
  const real = await importOriginal<typeof import('../platform/layoutMode')>();
  const { useEffect, useState } = await import('react');
  return {
    ...real,
    // The platform of the shell's global is read once at load; the tests choose it per case.
    useLayoutMode: () => {
      const [width, setWidth] = useState(window.innerWidth);
      useEffect(() => {
        const onResize = () => setWidth(window.innerWidth);
        window.addEventListener('resize', onResize);
        return () => window.removeEventListener('resize', onResize);
      }, []);
      return real.layoutModeFor(fakes.platform, width, window.innerHeight);
    },
  };
});

const { SignedInLayout } = await import('./SignedInLayout');

const NORTH: Organization = { id: 12, name: 'North Clinic', role: 'owner' };
const SOUTH: Organization = { id: 14, name: 'South Clinic', role: 'member' };

function Where() {
  const { pathname, search } = useLocation();
  return <div data-testid="where">{pathname + search}</div>;
}

let store: StateStore;
let queryClient: QueryClient;
let router: ReturnType<typeof createMemoryRouter>;

function setWidth(px: number) {
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: px });
  window.dispatchEvent(new Event('resize'));
}

function mount(path = '/dashboard', pieces?: FramePieces, pages: Record<string, ReactNode> = {}) {
  const page = (name: string) => (
    <>
      <div>{name} page</div>
      <Where />
    </>
  );
  const routes: RouteObject[] = [
    {
      element: pieces ? (
        <FramePiecesProvider pieces={pieces}>
          <SignedInLayout />
        </FramePiecesProvider>
      ) : (
        <SignedInLayout />
      ),
      children: ['/dashboard', '/devices', '/settings', '/patient', '/kiosk', '/billing', '/organization/edit-name'].map((p) => ({
        path: p,
        element: pages[p] ?? page(p),
      })),
    },
    ...['/auth/login', '/auth/force-password', '/auth/welcome'].map((p) => ({ path: p, element: page(p) })),
  ];
  router = createMemoryRouter(routes, { initialEntries: [path] });
  render(
    <Provider store={store}>
      <QueryClientProvider client={queryClient}>
        <ToastProvider>
          <RouterProvider router={router} />
        </ToastProvider>
      </QueryClientProvider>
    </Provider>,
  );
}

const where = () => screen.getByTestId('where').textContent;
const flush = () => act(() => new Promise((r) => setTimeout(r, 0)));
const navigateTo = (path: string) => act(() => router.navigate(path));

beforeEach(() => {
  fakes.platform = 'linux';
  fakes.identityUser = { email: 'ann@clinic.test' };
  fakes.signOuts = 0;
  fakes.forbidden.clear();
  fakes.users.syncUser.mockResolvedValue(null);
  fakes.users.getMyUser.mockResolvedValue({ id: 41, email: 'ann@clinic.test', full_name: 'Ann Lee', system_role: 'user' });
  fakes.users.getMyOrganizations.mockResolvedValue([NORTH, SOUTH]);
  store = createTestStore({ user: { id: 41, email: 'ann@clinic.test', full_name: 'Ann Lee' }, organization: { ...NORTH } });
  queryClient = new QueryClient();
  setWidth(1280);
});
afterEach(async () => {
  cleanup();
  // An access check a layout started before it went still ends on its own; let it end
  // here rather than count in the next case.
  await new Promise((r) => setTimeout(r, 0));
  vi.clearAllMocks();
});

describe('session guard', () => {
  it.each<[string, () => void, string, number]>([
    ['no identity user', () => (fakes.identityUser = null), '/auth/login', 1],
    ['a store user without id', () => (store = createTestStore({ organization: { ...NORTH } })), '/auth/login', 1],
    ['a current organization without id', () => (store = createTestStore({ user: { id: 41 } })), '/auth/login', 1],
    ['a password reset required', () => (store = createTestStore({ user: { id: 41, password_reset_required: true }, organization: { ...NORTH } })), '/auth/force-password', 0],
  ])('%s leads to %s, never to the frame', async (_name, arrange, target, signOuts) => {
    arrange();
    mount();
    await waitFor(() => expect(where()).toBe(target));
    expect(fakes.signOuts).toBe(signOuts);
    expect(screen.queryByTestId('desktop-header')).toBeNull();
    expect(fakes.users.getMyOrganizations).not.toHaveBeenCalled();
  });

  it('shows the blank surface until the guard passes, then the frame', async () => {
    mount();
    expect(screen.getByTestId('signed-in-blank')).toBeInTheDocument();
    await screen.findByTestId('desktop-header');
    expect(screen.queryByTestId('signed-in-blank')).toBeNull();
  });

  it('once ready: syncUser with the e-mail, its answer stored, then a forced access check', async () => {
    let answerSync!: (user: Record<string, unknown>) => void;
    fakes.users.syncUser.mockReturnValue(new Promise((r) => (answerSync = r)));
    mount();
    await screen.findByTestId('desktop-header');
    expect(fakes.users.syncUser).toHaveBeenCalledWith('ann@clinic.test');
    await flush();
    expect(fakes.users.getMyOrganizations).not.toHaveBeenCalled();
    fakes.users.getMyUser.mockReturnValue(new Promise(() => undefined));
    await act(async () => answerSync({ id: 41, email: 'ann@clinic.test', full_name: 'Ann Synced' }));
    await waitFor(() => expect(fakes.users.getMyOrganizations).toHaveBeenCalledTimes(1));
    expect(store.getState().auth.user.full_name).toBe('Ann Synced');
    // Forced: a "stay" a moment earlier does not hold it back, and the list is stored.
    await waitFor(() => expect(store.getState().auth.organizations.map((o) => o.name)).toEqual(['North Clinic', 'South Clinic']));
  });

  it.each<[string, () => void]>([
    ['the sync-user step', () => fakes.users.syncUser.mockResolvedValue({})],
    // The service's reading of an empty profile answer: no user at all.
    ['the profile re-read', () => fakes.users.getMyUser.mockResolvedValue(null)],
  ])('an empty user answer to %s is no user: the signed-in user stays, nobody is signed out', async (_name, arrange) => {
    arrange();
    mount();
    await waitFor(() => expect(fakes.users.getMyOrganizations).toHaveBeenCalledTimes(1));
    await flush();
    expect(store.getState().auth.user).toMatchObject({ id: 41, full_name: 'Ann Lee' });
    expect(fakes.signOuts).toBe(0);
    expect(where()).toBe('/dashboard');
  });

  it('a failing sync still runs the access check', async () => {
    fakes.users.syncUser.mockRejectedValue(new Error('down'));
    mount();
    await waitFor(() => expect(fakes.users.getMyOrganizations).toHaveBeenCalledTimes(1));
  });

  it('welcome wins over the guard: the emptied clinic leads to the welcome page and nobody is signed out', async () => {
    fakes.users.getMyOrganizations.mockResolvedValue([]);
    mount();
    await waitFor(() => expect(where()).toBe('/auth/welcome'));
    await flush();
    expect(fakes.signOuts).toBe(0);
    expect(toastMessages()).toEqual(['You no longer have access to North Clinic.']);
    expect(store.getState().auth.organization.id).toBeNull();
  });

  it('the membership list without the current clinic switches to the first by name and opens "/dashboard"', async () => {
    fakes.users.getMyOrganizations.mockResolvedValue([{ id: 20, name: 'Alder Clinic', role: 'member' }, SOUTH]);
    mount('/devices');
    await waitFor(() => expect(where()).toBe('/dashboard'));
    expect(store.getState().auth.organization.name).toBe('Alder Clinic');
    expect(toastMessages()).toEqual(['You no longer have access to North Clinic. Switched to Alder Clinic.']);
    expect(fakes.signOuts).toBe(0);
  });

  it('forbidden answers run the unforced check: none within 30 s of the forced "stay"', async () => {
    mount();
    await waitFor(() => expect(fakes.users.getMyOrganizations).toHaveBeenCalledTimes(1));
    await flush();
    expect(fakes.forbidden.size).toBe(1);
    for (const listener of fakes.forbidden) listener('/patients');
    await flush();
    expect(fakes.users.getMyOrganizations).toHaveBeenCalledTimes(1);
    cleanup();
    expect(fakes.forbidden.size).toBe(0);
  });
});

describe('the frame', () => {
  it('a page that fails to draw shows its error card inside the frame; another address draws its page', async () => {
    const quiet = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    function Broken(): never {
      throw new TypeError("Cannot read properties of undefined (reading 'first_name')");
    }
    mount('/patient', undefined, { '/patient': <Broken /> });
    expect(await screen.findByText('Something went wrong on this page.')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Try again' })).toBeInTheDocument();
    expect(screen.getByRole('navigation', { name: 'Main' })).toBeInTheDocument();
    await navigateTo('/dashboard');
    expect(where()).toBe('/dashboard');
    expect(screen.queryByText('Something went wrong on this page.')).toBeNull();
    quiet.mockRestore();
  });

  it('reads the profile once on the first render and again on every path change, not on a query-only change', async () => {
    mount();
    await screen.findByTestId('desktop-header');
    await waitFor(() => expect(fakes.users.getMyUser).toHaveBeenCalledTimes(1));
    await navigateTo('/devices');
    await waitFor(() => expect(fakes.users.getMyUser).toHaveBeenCalledTimes(2));
    await navigateTo('/devices?tab=2');
    await flush();
    expect(fakes.users.getMyUser).toHaveBeenCalledTimes(2);
    await navigateTo('/settings');
    await waitFor(() => expect(fakes.users.getMyUser).toHaveBeenCalledTimes(3));
    expect(store.getState().auth.user.full_name).toBe('Ann Lee');
  });

  it('below 1024 px the desktop sidebar is a drawer: toggle opens it, the backdrop and an entry close it', async () => {
    setWidth(900);
    mount();
    await screen.findByTestId('desktop-header');
    const sidebar = () => screen.getByRole('navigation', { name: 'Main' });
    expect(sidebar()).toHaveClass('app-sidebar-drawer', 'app-sidebar-drawer-closed');
    fireEvent.click(screen.getByRole('button', { name: 'Toggle menu' }));
    expect(sidebar()).not.toHaveClass('app-sidebar-drawer-closed');
    fireEvent.click(screen.getByTestId('sidebar-backdrop'));
    expect(sidebar()).toHaveClass('app-sidebar-drawer-closed');
    expect(screen.queryByTestId('sidebar-backdrop')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Toggle menu' }));
    fireEvent.click(screen.getByRole('link', { name: 'Devices' }));
    await waitFor(() => expect(where()).toBe('/devices'));
    expect(sidebar()).toHaveClass('app-sidebar-drawer-closed');

    setWidth(1280);
    await waitFor(() => expect(sidebar()).not.toHaveClass('app-sidebar-drawer'));
    expect(screen.queryByRole('button', { name: 'Toggle menu' })).toBeNull();
  });

  it('the organization switcher makes the chosen clinic current without navigating', async () => {
    mount('/organization/edit-name');
    await screen.findByTestId('desktop-header');
    await waitFor(() => expect(store.getState().auth.organizations).toHaveLength(2));
    expect(screen.getByRole('link', { name: 'Organization Settings' })).toHaveAttribute('aria-current', 'page');
    fireEvent.click(document.querySelector('.app-sidebar .p-dropdown-trigger')!);
    await act(() => new Promise((r) => setTimeout(r, 50)));
    const south = Array.from(document.querySelectorAll('.p-dropdown-panel .p-dropdown-item')).find((o) => o.textContent === 'South Clinic');
    fireEvent.click(south!);
    await waitFor(() => expect(store.getState().auth.organization.id).toBe(14));
    await flush();
    expect(where()).toBe('/organization/edit-name');
    expect(fakes.signOuts).toBe(0);
  });

  it('with no organizations listed the switcher says so and is disabled', async () => {
    // The forced check would empty the clinic ("welcome"); hold it so the frame stays.
    fakes.users.getMyOrganizations.mockReturnValue(new Promise(() => undefined));
    mount();
    await screen.findByTestId('desktop-header');
    expect(document.querySelector('.app-sidebar .p-dropdown-label')).toHaveTextContent('No organizations');
    expect(document.querySelector('.app-sidebar .p-dropdown')).toHaveClass('p-disabled');
  });

  it.each<[string, number, string, boolean, boolean]>([
    ['phone', 390, '/settings', true, false],
    ['phone', 390, '/patient', false, false],
    ['phone', 390, '/devices', false, false],
    ['tablet', 800, '/dashboard', false, true],
  ])('%s layout (%i px) on %s: tab bar %s, sidebar %s', async (_layout, width, path, tabBar, sidebar) => {
    fakes.platform = 'android';
    setWidth(width);
    mount(path);
    await screen.findByText(`${path} page`);
    expect(screen.queryByTestId('desktop-header')).toBeNull();
    expect(screen.queryByTestId('mobile-tab-bar') !== null).toBe(tabBar);
    expect(screen.queryByRole('navigation', { name: 'Main' }) !== null).toBe(sidebar);
    if (tabBar) expect(screen.getByRole('link', { name: 'Settings' })).toHaveAttribute('aria-current', 'page');
  });

  it('kiosk mode turns "/dashboard" into "/kiosk" and shows the page alone, without re-reading the profile', async () => {
    store.dispatch(setKioskMode(true));
    mount('/dashboard');
    await waitFor(() => expect(where()).toBe('/kiosk'));
    expect(screen.getByText('/kiosk page')).toBeInTheDocument();
    expect(screen.queryByRole('navigation', { name: 'Main' })).toBeNull();
    expect(fakes.users.getMyUser).not.toHaveBeenCalled();
  });

  it('the window lock is mounted beside the kiosk page only, and goes when kiosk mode ends', async () => {
    const lock = { mounted: 0, unmounted: 0 };
    function KioskWindowLock() {
      useEffect(() => {
        lock.mounted += 1;
        return () => void (lock.unmounted += 1);
      }, []);
      return null;
    }
    mount('/dashboard', { DeviceStatusChip: () => null, LeaseKeeper: () => null, KioskWindowLock, BluetoothDevicesDialog: () => null });
    await waitFor(() => expect(screen.getByText('/dashboard page')).toBeInTheDocument());
    expect(lock.mounted).toBe(0);
    act(() => void store.dispatch(setKioskMode(true)));
    await waitFor(() => expect(where()).toBe('/kiosk'));
    expect(lock).toEqual({ mounted: 1, unmounted: 0 });
    act(() => void store.dispatch(setKioskMode(false)));
    await navigateTo('/dashboard');
    await waitFor(() => expect(lock).toEqual({ mounted: 1, unmounted: 1 }));
  });
});

describe('deep links', () => {
  it('the first URL that maps opens "/billing" after the billing cache is invalidated', async () => {
    const bridge = installFakeBridge({ platform: 'linux' });
    bridge.on('plugin:deep-link|get_current', () => ['https://example.test/billing', 'velmora://billing/']);
    const invalidate = vi.spyOn(queryClient, 'invalidateQueries');
    try {
      mount();
      await waitFor(() => expect(where()).toBe('/billing'));
      expect(invalidate).toHaveBeenCalledWith({ queryKey: ['billing', 12] });
      await navigateTo('/dashboard');
      await act(async () => bridge.emit('deep-link://new-url', ['velmora://other']));
      await flush();
      expect(where()).toBe('/dashboard');
      await act(async () => bridge.emit('deep-link://new-url', ['velmora:billing']));
      await waitFor(() => expect(where()).toBe('/billing'));
    } finally {
      cleanup();
      bridge.uninstall();
    }
  });
});
