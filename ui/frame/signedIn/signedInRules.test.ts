import { describe, expect, it, vi } from 'vitest';
import { setOrganization, setUser } from '../store/sessionSlice';
import { createTestStore } from '../testing/pageHarness';
import { activeTab, deepLinkRoute, isKioskPath, isRootPath, SIDEBAR_SECTIONS, sidebarEntryActive } from './navigation';
import { createOrganizationAccessCheck } from './organizationAccessCheck';
import { emptyTrail, nextTrail, type RouteDirection } from './routeTrail';
import { runSessionGuard, type GuardOutcome } from './sessionGuard';
import { enterKioskMode } from './kioskEntry';
import { selectDevice } from '../store/deviceSlice';

describe('navigation rules', () => {
  it.each([
    ['velmora://billing', '/billing'],
    ['velmora://billing/', '/billing'],
    ['velmora:billing', '/billing'],
    ['velmora://reports', null],
    ['https://billing', null],
    ['not a url', null],
  ])('deepLinkRoute(%j) is %j', (link, route) => {
    expect(deepLinkRoute(link)).toBe(route);
  });

  it.each([
    ['/kiosk', true],
    ['/kiosk/', true],
    ['/kiosk//', false],
    ['/kiosks', false],
  ])('isKioskPath(%j) is %s', (path, expected) => {
    expect(isKioskPath(path)).toBe(expected);
  });

  it.each([
    ['/patient', 'Patients', false],
    ['/settings', 'Settings', true],
    ['/devices', 'Settings', false],
    ['/super-monitor', 'Monitor', false],
    ['/functional-profile', 'Settings', false],
    ['/reports/7', 'Reports', true],
    ['/patientsx', null, false],
  ])('tab bar on %j: active %j, shown %s', (path, tab, shown) => {
    expect(activeTab(path)).toBe(tab);
    expect(isRootPath(path)).toBe(shown);
  });

  it('sidebar on "/organization/edit-name": only "Organization Settings" is active', () => {
    const active = SIDEBAR_SECTIONS.flatMap((s) => s.entries).filter((e) => sidebarEntryActive('/organization/edit-name', e.route));
    expect(active.map((e) => e.label)).toEqual(['Organization Settings']);
  });
});

describe('route trail', () => {
  const walk = (paths: string[]) => {
    let state = emptyTrail();
    const seen: RouteDirection[] = [];
    const snapshots: (string | null)[] = [];
    for (const path of paths) {
      const next = nextTrail(state, path);
      state = next.state;
      seen.push(next.direction);
      snapshots.push(next.snapshotOf);
    }
    return { seen, state, snapshots };
  };

  it.each<[string[], RouteDirection[], string[]]>([
    [['/patients', '/patient', '/patients'], ['switch', 'push', 'switch'], ['/patients']],
    [['/patients', '/patient', '/report-details', '/patient'], ['switch', 'push', 'push', 'pop'], ['/patients', '/patient']],
    [['/devices'], ['none'], ['/devices']],
    [['/patients', '/patient', '/patient'], ['switch', 'push', 'none'], ['/patients', '/patient']],
  ])('%j moves %j', (paths, directions, history) => {
    const { seen, state } = walk(paths);
    expect(seen).toEqual(directions);
    expect(state.history).toEqual(history);
  });

  it('a push asks for a snapshot of the covered page', () => {
    expect(walk(['/patients', '/patient']).snapshots).toEqual([null, '/patients']);
  });
});

describe('organization access check', () => {
  it('after "stay", unforced checks 10 s and 20 s later read nothing; 31 s later one reads again', async () => {
    const store = createTestStore({ organization: { id: 1, name: 'North', role: 'owner' } });
    let clock = 100_000;
    const getMyOrganizations = vi.fn(async () => [{ id: 1, name: 'North', role: 'owner' }]);
    const check = createOrganizationAccessCheck({
      getState: store.getState,
      dispatch: store.dispatch,
      getMyOrganizations,
      toast: { warning: vi.fn() },
      replace: vi.fn(),
      now: () => clock,
    });
    expect(await check({ force: true })).toBe('stay');
    for (const later of [10_000, 20_000]) {
      clock = 100_000 + later;
      await check();
    }
    expect(getMyOrganizations).toHaveBeenCalledTimes(1);
    clock = 131_000;
    await check();
    expect(getMyOrganizations).toHaveBeenCalledTimes(2);
  });

  it.each<[Record<string, unknown>[], string, string | null, string | undefined]>([
    [[{ id: 3, name: 'Alpha' }, { id: 4, name: 'Beta' }], 'switch', '/dashboard', 'You no longer have access to North. Switched to Alpha.'],
    [[], 'welcome', '/auth/welcome', 'You no longer have access to North.'],
    [[{ id: 1, name: 'North Renamed', role: 'owner' }], 'stay', null, undefined],
  ])('memberships %j end in %s', async (list, outcome, route, warning) => {
    const store = createTestStore({ organization: { id: 1, name: 'North', role: 'owner' } });
    const warnings: string[] = [];
    const replace = vi.fn();
    const check = createOrganizationAccessCheck({
      getState: store.getState,
      dispatch: store.dispatch,
      getMyOrganizations: async () => list.map((o) => ({ id: o.id as number, name: o.name as string, role: o.role as string })),
      toast: { warning: (m) => warnings.push(m) },
      replace,
    });
    expect(await check()).toBe(outcome);
    expect(replace.mock.calls.map((c) => c[0])).toEqual(route ? [route] : []);
    expect(warnings).toEqual(warning ? [warning] : []);
    if (outcome === 'stay') expect(store.getState().auth.organization.name).toBe('North Renamed');
  });

  it('is single flight: a check while one runs is dropped', async () => {
    const store = createTestStore({ organization: { id: 1, name: 'North' } });
    let release!: () => void;
    const getMyOrganizations = vi.fn(() => new Promise<{ id: number; name: string }[]>((r) => (release = () => r([{ id: 1, name: 'North' }]))));
    const check = createOrganizationAccessCheck({ getState: store.getState, dispatch: store.dispatch, getMyOrganizations, toast: { warning: vi.fn() }, replace: vi.fn() });
    const first = check({ force: true });
    expect(await check({ force: true })).toBeUndefined();
    release();
    expect(await first).toBe('stay');
    expect(getMyOrganizations).toHaveBeenCalledTimes(1);
  });
});

describe('session guard', () => {
  it.each<[Record<string, unknown>, Record<string, unknown>, boolean, GuardOutcome]>([
    [{ id: 5 }, { id: 1, name: 'North' }, true, 'ready'],
    [{ id: 5 }, { id: null, name: '' }, true, 'login'],
    [{ id: null }, { id: 1, name: 'North' }, true, 'login'],
    [{ id: 5 }, { id: 1, name: 'North' }, false, 'login'],
    [{ id: 5, password_reset_required: true }, { id: 1, name: 'North' }, true, 'force-password'],
  ])('user %j, organization %j, identity user %s: %s', async (user, organization, signedIn, outcome) => {
    const store = createTestStore();
    store.dispatch(setUser(user));
    store.dispatch(setOrganization(organization));
    const signOut = vi.fn(async () => undefined);
    const result = await runSessionGuard({ getState: store.getState, identityReady: async () => undefined, hasIdentityUser: () => signedIn, signOut }, () => false);
    expect(result).toBe(outcome);
    expect(signOut).toHaveBeenCalledTimes(outcome === 'login' ? 1 : 0);
  });

  it('a run cancelled while it waits (welcome navigation unmounted the layout) signs nobody out', async () => {
    const store = createTestStore({ user: { id: 5 } });
    let cancelled = false;
    const signOut = vi.fn(async () => undefined);
    const result = runSessionGuard(
      {
        getState: store.getState,
        identityReady: async () => {
          cancelled = true;
        },
        hasIdentityUser: () => true,
        signOut,
      },
      () => cancelled,
    );
    expect(await result).toBe('cancelled');
    expect(signOut).not.toHaveBeenCalled();
  });
});

describe('kiosk entry guard', () => {
  it.each(['connecting', null])('with a device %s it warns for 5000 ms and stays', (status) => {
    const store = createTestStore();
    if (status) store.dispatch(selectDevice({ id: 'AA', name: 'S', type: 'bluetooth' }));
    const show = vi.fn();
    const replace = vi.fn();
    expect(enterKioskMode({ getState: store.getState, dispatch: store.dispatch, toast: { show }, replace })).toBe(false);
    expect(show).toHaveBeenCalledWith({
      title: 'No Device Connected',
      message: 'Please connect a device on the Monitor page before entering Kiosk Mode.',
      type: 'warning',
      duration: 5000,
    });
    expect(replace).not.toHaveBeenCalled();
    expect(store.getState().auth.kioskMode).toBe(false);
  });
});
