// A clinic switch shows nothing of the old clinic while the new one loads or fails, and an
// answer for the old clinic that arrives after the switch is never shown. The pages run inside
// the signed-in frame, as in the window, against a recorded fake of the cloud API.
import '../../records/testing/asLinux';
import { act, cleanup, render, screen } from '@testing-library/react';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import type { ReactElement } from 'react';
import { Provider } from 'react-redux';
import { createMemoryRouter, RouterProvider } from 'react-router';
import type { JsonBodyType } from 'msw';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FeedbackProviders } from '../../frame/kit';
import { keepScan } from '../../frame/store/keptScanSlice';
import { setOrganization } from '../../frame/store/sessionSlice';
import type { StateStore } from '../../frame/store/stateStore';
import { createTestStore } from '../../frame/testing/pageHarness';
import { MonitorPage } from '../../acquisition/monitor';
import { DashboardPage, ReportsPage } from '../../records';
import { overviewFixture } from '../../records/dashboard/dashboardFixture';
import { ClinicServicesProvider } from '../../records/common/ClinicServices';
import { RecordServicesProvider } from '../../records/common/RecordServices';
import { fakeCloudPerFile, testClinicServices, testServices, type SeenRequest } from '../../records/testing/recordsHarness';

const users = vi.hoisted(() => ({ syncUser: vi.fn(), getMyUser: vi.fn(), getMyOrganizations: vi.fn() }));
vi.mock('../../frame/identity/identityService', () => ({
  identity: () => ({ ready: async () => undefined, currentUser: () => ({ email: 'ann@clinic.test' }), signOut: async () => undefined }),
}));
vi.mock('../../frame/session/userService', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../frame/session/userService')>()),
  UserService: users,
}));

const { SignedInLayout } = await import('../../frame/signedIn/SignedInLayout');

const cloud = fakeCloudPerFile();
const NORTH = { id: 12, name: 'North Clinic', role: 'owner' };
const SOUTH = { id: 14, name: 'South Clinic', role: 'owner' };
const clinicOf = (request: SeenRequest) => Number(request.query.organizationId ?? request.query.orgId);

let store: StateStore;

function inFrame(path: string, page: ReactElement) {
  const router = createMemoryRouter([{ element: <SignedInLayout />, children: [{ path, element: page }] }], { initialEntries: [path] });
  render(
    <Provider store={store}>
      <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
        <FeedbackProviders>
          <RecordServicesProvider services={testServices()}>
            <ClinicServicesProvider services={testClinicServices()}>
              <RouterProvider router={router} />
            </ClinicServicesProvider>
          </RecordServicesProvider>
        </FeedbackProviders>
      </QueryClientProvider>
    </Provider>,
  );
}

const switchTo = (clinic: typeof SOUTH) =>
  act(() => {
    store.dispatch(setOrganization({ ...clinic }));
  });

/** The first clinic's overview names its patient "Nora North"; the second clinic's "Sam South". */
function overviewFor(clinic: number, name: string) {
  const overview = overviewFixture(Date.now());
  overview.recentScans = overview.recentScans.map((scan) => ({ ...scan, patientName: name }));
  overview.attention = overview.attention.map((row) => ({ ...row, patientName: name }));
  return { clinic, overview };
}
const NORTH_OVERVIEW = overviewFor(NORTH.id, 'Nora North');
const SOUTH_OVERVIEW = overviewFor(SOUTH.id, 'Sam South');

const report = (id: number) => ({ id, created_at: '2026-05-01T10:00:00.000Z', vyq_score: 70, mode: 'now', user_id: 5, patient: { first_name: 'Pat', last_name: `Patient${id}` } });

interface Case {
  path: string;
  page: () => ReactElement;
  /** How the cloud answers: the first clinic always, the second as the case says (a failure, or late). */
  answer(request: SeenRequest): { status?: number; body?: JsonBodyType; delayMs?: number } | undefined;
  /** What the first clinic's page shows before the switch. */
  before: string;
  /** What the second clinic's page shows once its answers are in. */
  after: string;
  /** Asks the first clinic once more just before the switch (its answers come late). */
  askAgain?: string;
}

const cases: [string, Case][] = [
  [
    'the dashboard, whose second request fails',
    {
      path: '/dashboard',
      page: () => <DashboardPage />,
      answer: (r) => (clinicOf(r) === NORTH.id ? { body: NORTH_OVERVIEW.overview } : { status: 500, body: { message: 'South is down' } }),
      before: 'Nora North',
      after: 'South is down',
    },
  ],
  [
    "the dashboard, whose first clinic's answer comes after the second's",
    {
      path: '/dashboard',
      page: () => <DashboardPage />,
      answer: (r) => (clinicOf(r) === NORTH.id ? { body: NORTH_OVERVIEW.overview, delayMs: 150 } : { body: SOUTH_OVERVIEW.overview }),
      before: 'Nora North',
      after: 'Sam South',
      askAgain: 'Refresh',
    },
  ],
  [
    "the reports' clinicians, whose second request fails",
    {
      path: '/reports',
      page: () => <ReportsPage />,
      answer: (r) => {
        if (r.path === '/v2/reports/filters')
          return clinicOf(r) === NORTH.id ? { body: { patients: [], clinicians: [{ id: 5, full_name: 'Dr Nils North' }] } } : { status: 500, body: { message: 'Filters are down' } };
        return { body: { items: [report(clinicOf(r))], total: 1, moreRemaining: false } };
      },
      before: 'Dr Nils North',
      after: 'Pat Patient14',
    },
  ],
  [
    "the monitor's scan kept for the first clinic",
    {
      path: '/monitor',
      page: () => <MonitorPage />,
      answer: () => ({ body: [] }),
      before: 'The scan for Nora North could not be uploaded. Send it again or discard it.',
      after: 'No Device Connecteds',
    },
  ],
];

beforeEach(() => {
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: 1280 });
  store = createTestStore({ user: { id: 41, email: 'ann@clinic.test', full_name: 'Ann Lee' }, organization: { ...NORTH } });
  store.dispatch(keepScan({ patientId: 3, patientName: 'Nora North', organizationId: NORTH.id, userId: 41, body: {}, keptAt: '2026-03-01T09:00:00.000Z' }));
  users.syncUser.mockResolvedValue(null);
  users.getMyUser.mockResolvedValue({ id: 41, email: 'ann@clinic.test', full_name: 'Ann Lee' });
  users.getMyOrganizations.mockResolvedValue([NORTH, SOUTH]);
});
afterEach(async () => {
  cleanup();
  await new Promise((r) => setTimeout(r, 200));
});

describe('after a clinic switch nothing of the old clinic shows', () => {
  it.each(cases)('%s', { timeout: 20_000 }, async (_name, c) => {
    cloud.respond((request) => c.answer(request) ?? { body: {} });
    inFrame(c.path, c.page());
    expect(await screen.findAllByText(c.before, {}, { timeout: 5000 })).not.toHaveLength(0);
    if (c.askAgain) act(() => screen.getByRole('button', { name: c.askAgain }).click());
    await switchTo(SOUTH);
    expect(await screen.findAllByText(c.after, {}, { timeout: 5000 })).not.toHaveLength(0);
    await act(() => new Promise((r) => setTimeout(r, 300)));
    expect(screen.queryAllByText(c.before)).toEqual([]);
    expect(document.body.textContent).not.toContain(c.before);
  });
});
