// The record pieces in a real browser: pull to refresh over a list with a scrollable inner list,
// the trend card below the fold, the reports page's cards over in-page pages, and a scan upload.
import { useState, type ReactElement } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { MemoryRouter } from 'react-router';
import type { Storage } from 'redux-persist';
import type { Api, Query } from '../../../../ui/frame/api';
import { FeedbackProviders } from '../../../../ui/frame/kit';
import { createStateStore, setOrganization } from '../../../../ui/frame/store';
import { PullToRefresh } from '../../../../ui/records/lists';
import { PatientOverview } from '../../../../ui/records/patient';
import { RecordServicesProvider, ReportsPage, createPatientService, createReportService, type ReportPage, type ReportServiceShape } from '../../../../ui/records';

const scene = new URLSearchParams(window.location.search).get('scene') ?? 'pull';

declare global {
  interface Window {
    __refreshes: number;
    /** The reports scene's answers by `offset` (0 when absent), set by the test before the page loads. */
    __reportPages?: Record<string, ReportPage>;
    /** Every reports query the scene's page sent. */
    __reportQueries: Query[];
    /** Uploads one scan to the cloud at `base` as the caller of `token`; its requests and answer land in `__scanEvents`. */
    __submitScan?: (base: string, token: string, submission: unknown) => Promise<void>;
    __scanEvents: string[];
    /** When set before the page loads, the reports scene asks this cloud instead of `__reportPages`. */
    __cloud?: { base: string; token: string };
  }
}
window.__refreshes = 0;
window.__reportQueries = [];

const DAY = 86_400_000;
const now = Date.now();
const scored = (id: number, daysAgo: number, score: unknown) => ({
  id,
  created_at: new Date(now - daysAgo * DAY).toISOString(),
  ai_analysis: JSON.stringify({ vyqScore: score }),
});

/** The overview below a screen of other content: the trend card starts out of view. */
function TrendScene() {
  return (
    <div id="scroller" style={{ height: '100vh', overflowY: 'auto' }}>
      <div style={{ height: 2000 }}>above the overview</div>
      <PatientOverview
        now={now}
        patient={{
          id: 2,
          first_name: 'Adam',
          last_name: 'Smith',
          dob: '1990-05-01T00:00:00.000Z',
          gender: 'M',
          reports: [scored(1, 1, 80), scored(2, 4, 50), scored(3, 9, 49), scored(4, 15, '72'), scored(5, 31, 95)],
        }}
      />
    </div>
  );
}

function PullScene() {
  return (
    <div style={{ height: '100vh' }}>
      <PullToRefresh
        onRefresh={async () => {
          window.__refreshes += 1;
          await new Promise((resolve) => setTimeout(resolve, 50));
        }}
      >
        <div id="inner" style={{ height: 300, overflowY: 'auto', background: '#123' }}>
          {Array.from({ length: 40 }, (_, i) => (
            <div key={i} style={{ height: 40 }}>
              inner {i}
            </div>
          ))}
        </div>
        {Array.from({ length: 30 }, (_, i) => (
          <div key={i} style={{ height: 60 }}>
            row {i}
          </div>
        ))}
      </PullToRefresh>
    </div>
  );
}

/** Answers the reports page from `window.__reportPages`; everything else is empty. */
const pagesApi: Api = {
  get: async <T,>(path: string, query?: Query) => {
    if (path === '/reports/filters') return { patients: [], clinicians: [] } as T;
    if (path === '/reports') {
      window.__reportQueries.push({ ...query });
      return (window.__reportPages?.[String(query?.offset ?? 0)] ?? { items: [], total: 0, moreRemaining: false }) as T;
    }
    return [] as T;
  },
  post: async <T,>() => ({}) as T,
  put: async <T,>() => ({}) as T,
  delete: async <T,>() => ({}) as T,
};

const memory: Storage = { getItem: async () => null, setItem: async () => undefined, removeItem: async () => undefined };

const { store } = createStateStore(memory);
store.dispatch(setOrganization({ id: 1, name: 'Riverside Clinic', role: 'owner' }));

/** The reports scene's services, made once: a new object would start the list's load again. */
function reportServices() {
  const cloud = window.__cloud;
  const v1 = cloud ? cloudApi(`${cloud.base}/api`, cloud.token, []) : pagesApi;
  const v2 = cloud ? cloudApi(`${cloud.base}/v2`, cloud.token, []) : pagesApi;
  return { patients: createPatientService(v1), reports: createReportService(v1, v2) };
}

function ReportsScene() {
  const [services] = useState(reportServices);
  return (
    <Provider store={store}>
      <FeedbackProviders>
        <RecordServicesProvider services={services}>
          <MemoryRouter initialEntries={['/reports']}>
            <div style={{ height: '100vh', display: 'flex', flexDirection: 'column' }}>
              <ReportsPage />
            </div>
          </MemoryRouter>
        </RecordServicesProvider>
      </FeedbackProviders>
    </Provider>
  );
}

/** A plain client of the cloud paths under `root`, noting when each request starts and ends. */
function cloudApi(root: string, token: string, events: string[]): Api {
  const send = async <T,>(method: string, path: string, body?: unknown, query?: Query): Promise<T> => {
    const search = new URLSearchParams(Object.entries(query ?? {}).map(([k, v]) => [k, String(v)]));
    events.push(`${method} ${path} sent`);
    const answer = await fetch(`${root}${path}?${search}`, {
      method,
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const parsed = (await answer.json()) as T;
    events.push(`${method} ${path} answered ${answer.status}`);
    return parsed;
  };
  return {
    get: (path, query) => send('GET', path, undefined, query),
    delete: (path, query) => send('DELETE', path, undefined, query),
    post: (path, body, query) => send('POST', path, body, query),
    put: (path, body, query) => send('PUT', path, body, query),
  };
}

window.__scanEvents = [];
window.__submitScan = async (base, token, submission) => {
  const events = window.__scanEvents;
  const api = cloudApi(`${base}/api`, token, events);
  const service: ReportServiceShape = createReportService(api, api);
  const session = await service.submitScan(2, submission as Parameters<ReportServiceShape['submitScan']>[1], 1);
  events.push(`submitScan answered ${String(session.id)}`);
};

const scenes: Record<string, () => ReactElement> = { trend: TrendScene, reports: ReportsScene, pull: PullScene };
const Scene = scenes[scene] ?? PullScene;
createRoot(document.getElementById('root')!).render(<Scene />);
