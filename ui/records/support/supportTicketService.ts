// Support ticket requests and the FAQ request, on the second-generation API.
import { apiV2, type Api } from '../../frame/api/apiClient';
import type { FaqAnswer, TicketDetails, TicketRequest, TicketSummary } from './supportRecords';

export interface SupportTicketServiceShape {
  create(request: TicketRequest): Promise<{ ticketNumber: string }>;
  list(): Promise<{ tickets: TicketSummary[] }>;
  get(id: number | string): Promise<TicketDetails>;
  reply(id: number | string, text: string): Promise<unknown>;
  faq(): Promise<FaqAnswer>;
}

export function createSupportTicketService(api: Api): SupportTicketServiceShape {
  return {
    create: (request) => api.post<{ ticketNumber: string }>('/support-tickets', request),
    list: () => api.get<{ tickets: TicketSummary[] }>('/support-tickets'),
    get: (id) => api.get<TicketDetails>(`/support-tickets/${encodeURIComponent(String(id))}`),
    reply: (id, text) => api.post(`/support-tickets/${encodeURIComponent(String(id))}/replies`, { body: text }),
    faq: () => api.get<FaqAnswer>('/faq', { surface: 'app', locale: 'en' }),
  };
}

export const SupportTicketService: SupportTicketServiceShape = createSupportTicketService(apiV2);
