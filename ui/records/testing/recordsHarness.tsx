// Component tests of the record pages: a memory store with a current clinic, the feedback
// services, a memory router and record services over a recorded fake of the cloud API.
import type { ReactNode } from 'react';
import { afterAll, afterEach, beforeAll } from 'vitest';
import { cleanup, render } from '@testing-library/react';
import { Provider } from 'react-redux';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import type { Storage } from 'redux-persist';
import { http, HttpResponse, type JsonBodyType } from 'msw';
import { setupServer } from 'msw/node';
import { createApiClient, type ApiIdentity } from '../../frame/api/apiClient';
import { FeedbackProviders } from '../../frame/kit';
import { createStateStore } from '../../frame/store/stateStore';
import { setOrganization } from '../../frame/store/sessionSlice';
import { RecordServicesProvider, type RecordServices } from '../common/RecordServices';
import { ClinicServicesProvider, type ClinicServices } from '../common/ClinicServices';
import { createDashboardService } from '../dashboard/dashboardService';
import { createBillingService } from '../billing/billingService';
import { createSupportTicketService } from '../support/supportTicketService';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { createPatientService } from '../patients/patientService';
import { createReportService } from '../reports/reportService';

export const API = 'http://api.test';

export interface SeenRequest {
  method: string;
  path: string;
  query: Record<string, string>;
  body: unknown;
}

export type Responder = (request: SeenRequest) => { status?: number; body?: JsonBodyType; delayMs?: number } | Promise<{ status?: number; body?: JsonBodyType; delayMs?: number }>;

/** A fake of the cloud API: every request is recorded and answered by the responder. */
export function fakeCloud() {
  const seen: SeenRequest[] = [];
  let responder: Responder = () => ({ body: null });
  const server = setupServer(
    http.all(`${API}/*`, async ({ request }) => {
      const url = new URL(request.url);
      const text = request.method === 'GET' || request.method === 'DELETE' ? '' : await request.text();
      const entry: SeenRequest = { method: request.method, path: url.pathname, query: Object.fromEntries(url.searchParams), body: text ? JSON.parse(text) : undefined };
      seen.push(entry);
      const answer = await responder(entry);
      if (answer.delayMs) await new Promise((resolve) => setTimeout(resolve, answer.delayMs));
      return HttpResponse.json(answer.body ?? null, { status: answer.status ?? 200 });
    }),
  );
  return {
    server,
    seen,
    respond(next: Responder) {
      responder = next;
    },
    /** Requests to one path. */
    to(path: string) {
      return seen.filter((s) => s.path === path);
    },
  };
}

/** The fake for one test file: listening for the file, emptied and unmounted after every test. */
export function fakeCloudPerFile() {
  const cloud = fakeCloud();
  beforeAll(() => cloud.server.listen({ onUnhandledRequest: 'error' }));
  afterEach(() => {
    cleanup();
    cloud.seen.length = 0;
  });
  afterAll(() => cloud.server.close());
  return cloud;
}

const identity: ApiIdentity = { ready: async () => undefined, hasUser: () => true, freshIdToken: async () => 't', signOut: async () => undefined };

export function testServices(): RecordServices {
  const v1 = createApiClient({ base: `${API}/api`, identity });
  const v2 = createApiClient({ base: `${API}/v2`, identity });
  return { patients: createPatientService(v1), reports: createReportService(v1, v2, async () => undefined) };
}

export function testClinicServices(): ClinicServices {
  const v2 = createApiClient({ base: `${API}/v2`, identity });
  return { dashboard: createDashboardService(v2), billing: createBillingService(v2), support: createSupportTicketService(v2) };
}

const memory: Storage = { getItem: async () => null, setItem: async () => undefined, removeItem: async () => undefined };

function LocationProbe() {
  const location = useLocation();
  return <output data-testid="location">{location.pathname + location.search}</output>;
}

/** The page at its route, everything else "elsewhere", and the address shown in "location". */
export function PageRoutes({ page, route, path }: { page: ReactNode; route: string; path?: string }) {
  return (
    <MemoryRouter initialEntries={[path ?? route]}>
      <Routes>
        <Route path={route} element={page} />
        <Route path="*" element={<p>elsewhere</p>} />
      </Routes>
      <LocationProbe />
    </MemoryRouter>
  );
}

export function renderRecords(page: ReactNode, options: { path?: string; route?: string; organizationId?: number; role?: string } = {}) {
  const { store } = createStateStore(memory);
  store.dispatch(setOrganization({ id: options.organizationId ?? 1, name: 'Riverside Clinic', ...(options.role ? { role: options.role } : {}) }));
  const route = options.route ?? '/';
  const cache = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const result = render(
    <QueryClientProvider client={cache}>
    <Provider store={store}>
      <FeedbackProviders>
        <RecordServicesProvider services={testServices()}>
          <ClinicServicesProvider services={testClinicServices()}>
            <PageRoutes page={page} route={route} path={options.path} />
          </ClinicServicesProvider>
        </RecordServicesProvider>
      </FeedbackProviders>
    </Provider>
    </QueryClientProvider>,
  );
  return { ...result, store, cache };
}

type Canned = { status?: number; body?: unknown };

/** Answers by "METHOD /path": an override first, else the defaults, else an empty object. */
export function cannedAnswers(defaults: (request: SeenRequest) => Canned | undefined, overrides: Record<string, Canned | ((r: SeenRequest) => Canned)> = {}): Responder {
  return (request) => {
    const override = overrides[`${request.method} ${request.path}`];
    const answer = (typeof override === 'function' ? override(request) : override) ?? defaults(request) ?? { body: {} };
    return answer as { status?: number; body?: JsonBodyType };
  };
}

/** Sets the window width the layout class reads. */
export function setWidth(width: number) {
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: width });
  window.dispatchEvent(new Event('resize'));
}
