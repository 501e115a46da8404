// Component tests of the scanning pages: store, feedback services, a memory router with a
// location probe, and record services over a given API base (answered by MSW in the test).
import type { ReactElement } from 'react';
import { render } from '@testing-library/react';
import { Provider } from 'react-redux';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { createApiClient, type ApiIdentity } from '../../frame/api/apiClient';
import { FeedbackProviders } from '../../frame/kit';
import type { StateStore } from '../../frame/store/stateStore';
import { createPatientService, createReportService, RecordServicesProvider, type RecordServices } from '../../records';

export const TEST_API = 'http://api.test';

const signedIn: ApiIdentity = { ready: async () => undefined, hasUser: () => true, freshIdToken: async () => 't', signOut: async () => undefined };

/** `identity` stands for the identity service behind the API client (a test may sign out through it). */
export function scanPageServices(identity: ApiIdentity = signedIn): RecordServices {
  const v1 = createApiClient({ base: `${TEST_API}/api`, identity });
  const v2 = createApiClient({ base: `${TEST_API}/v2`, identity });
  return { patients: createPatientService(v1), reports: createReportService(v1, v2, async () => undefined) };
}

function LocationProbe() {
  const location = useLocation();
  return <output data-testid="location">{location.pathname + location.search}</output>;
}

export function renderScanPage(store: StateStore, page: ReactElement, route = '/monitor', identity?: ApiIdentity) {
  return render(
    <Provider store={store}>
      <FeedbackProviders>
        <RecordServicesProvider services={scanPageServices(identity)}>
          <MemoryRouter initialEntries={[route]}>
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
}
