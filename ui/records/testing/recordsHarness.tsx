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
export function useFakeCloud() {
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

const memory: Storage = { getItem: async () => null, setItem: async () => undefined, removeItem: async () => undefined };

function LocationProbe() {
  const location = useLocation();
  return <output data-testid="location">{location.pathname + location.search}</output>;
}

export function renderRecords(page: ReactNode, options: { path?: string; route?: string; organizationId?: number } = {}) {
  const { store } = createStateStore(memory);
  store.dispatch(setOrganization({ id: options.organizationId ?? 1, name: 'Riverside Clinic' }));
  const route = options.route ?? '/';
  const result = render(
    <Provider store={store}>
      <FeedbackProviders>
        <RecordServicesProvider services={testServices()}>
          <MemoryRouter initialEntries={[options.path ?? route]}>
            <Routes>
              <Route path={route} element={page} />
              <Route path="*" element={<p>elsewhere</p>} />
            </Routes>
            <LocationProbe />
          </MemoryRouter>
        </RecordServicesProvider>
      </FeedbackProviders>
    </Provider>,
  );
  return { ...result, store };
}

/** Sets the window width the layout class reads. */
export function setWidth(width: number) {
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: width });
  window.dispatchEvent(new Event('resize'));
}
