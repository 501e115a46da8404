// The billing and dashboard pages in a real browser, over in-page fakes of their services.
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { MemoryRouter } from 'react-router';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import type { Storage } from 'redux-persist';
import { FeedbackProviders } from '../../../../ui/frame/kit';
import { createStateStore, setOrganization } from '../../../../ui/frame/store';
import type { Api } from '../../../../ui/frame/api';
import { BillingPage, createBillingService } from '../../../../ui/records/billing';
import { ClinicServicesProvider } from '../../../../ui/records/common';
import { DashboardPage, type DashboardOverview } from '../../../../ui/records/dashboard';
import { createSupportTicketService } from '../../../../ui/records/support';

declare global {
  interface Window {
    __paymentUrl: string;
    __invoiceUrl: string;
    __orders: { body: unknown }[];
    __answerOverview?: (overview: DashboardOverview) => void;
    __ran?: unknown;
  }
}
window.__orders = [];

const scene = new URLSearchParams(window.location.search).get('scene') ?? 'billing';

/** Answers the billing page's requests from window globals the test sets. */
const fakeApi: Api = {
  get: async <T,>(path: string) => {
    if (path.endsWith('/devices')) return { devices: [], orders: [] } as T;
    return {
      payments: [
        { id: 1, kind: 'DEVICE', invoiceNumber: 'INV-1', paidAt: '2026-03-05T12:00:00Z', amountCents: 24900, periodStart: null, periodEnd: null, invoicePdfUrl: window.__invoiceUrl, receiptUrl: null },
      ],
    } as T;
  },
  post: async <T,>(_path: string, body?: unknown) => {
    window.__orders.push({ body });
    return { paymentUrl: window.__paymentUrl } as T;
  },
  delete: async <T,>() => ({}) as T,
  put: async <T,>() => ({}) as T,
};

const dashboard = {
  overview: () =>
    new Promise<DashboardOverview>((resolve) => {
      window.__answerOverview = resolve;
    }),
};

const memory: Storage = { getItem: async () => null, setItem: async () => undefined, removeItem: async () => undefined };
const { store } = createStateStore(memory);
store.dispatch(setOrganization({ id: 1, name: 'Riverside Clinic', role: 'owner' }));
const services = { dashboard, billing: createBillingService(fakeApi), support: createSupportTicketService(fakeApi) };

createRoot(document.getElementById('root')!).render(
  <QueryClientProvider client={new QueryClient({ defaultOptions: { queries: { retry: false } } })}>
    <Provider store={store}>
      <FeedbackProviders>
        <ClinicServicesProvider services={services}>
          <MemoryRouter>{scene === 'dashboard' ? <DashboardPage /> : <BillingPage />}</MemoryRouter>
        </ClinicServicesProvider>
      </FeedbackProviders>
    </Provider>
  </QueryClientProvider>,
);
