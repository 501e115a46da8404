// What the help pages decide: ticket tabs and pills, the queue notice, the contact form's rules and
// body, the reply limit, and the FAQ's grouping and search.
import type { FaqAnswer, FaqCategory, FaqItem, TicketDetails, TicketRequest, TicketSummary, TicketType } from './supportRecords';
import { TICKET_TEXT_LIMIT } from './supportRecords';

/** An error's message when it has one, else the fallback. */
export function errorMessageOr(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

export const isClosed = (t: TicketSummary): boolean => t.status === 'Closed';

const PILLS: Record<string, { background: string; color: string }> = {
  Open: { background: 'rgba(0, 122, 255, 0.15)', color: '#5AA9FF' },
  'In Progress': { background: 'rgba(255, 159, 10, 0.15)', color: '#FFB547' },
  Pending: { background: 'rgba(255, 159, 10, 0.15)', color: '#FFB547' },
  Resolved: { background: 'rgba(52, 199, 89, 0.15)', color: '#5DDB7C' },
  Closed: { background: 'rgba(255, 255, 255, 0.1)', color: 'rgba(255, 255, 255, 0.55)' },
};
const OTHER_PILL = { background: 'rgba(255, 255, 255, 0.1)', color: 'rgba(255, 255, 255, 0.7)' };

export const statusPill = (status: string) => PILLS[status] ?? OTHER_PILL;

export const isFinished = (status: string): boolean => status === 'Resolved' || status === 'Closed';

/** The queue notice shows until the support team has answered last, and never on finished tickets. */
export function showsQueueNotice(ticket: TicketDetails): boolean {
  if (isFinished(ticket.status)) return false;
  const last = ticket.responses[ticket.responses.length - 1];
  return !last || last.fromRequester;
}

export const ticketKind = (type: string): string => (type === 'WARRANTY' ? 'Device warranty' : 'Support');

export function replyError(text: string): string | null {
  if (text.trim().length > TICKET_TEXT_LIMIT) return `Replies are limited to ${TICKET_TEXT_LIMIT} characters.`;
  return null;
}

export interface ContactForm {
  type: TicketType;
  subject: string;
  category: string;
  message: string;
  deviceId: number | string | null;
}

export const emptyContactForm = (): ContactForm => ({ type: 'SUPPORT', subject: '', category: '', message: '', deviceId: null });

/** The first failing rule's sentence, or null. */
export function contactError(form: ContactForm, organizationId: number | string | null | undefined): string | null {
  if (organizationId === null || organizationId === undefined || organizationId === '') return 'Your organization is not loaded yet.';
  if (form.subject.trim() === '') return 'Subject is required.';
  if (form.type === 'SUPPORT' && !form.category) return 'Category is required.';
  if (form.type === 'WARRANTY' && (form.deviceId === null || form.deviceId === '')) return 'Select the device.';
  if (form.message.trim() === '') return 'Message is required.';
  if (form.message.trim().length > TICKET_TEXT_LIMIT) return `Message is limited to ${TICKET_TEXT_LIMIT} characters.`;
  return null;
}

/** The request body: a device for warranty requests, a category for support ones, never both. */
export function contactBody(form: ContactForm, organizationId: number | string, appVersion: string, platform: string): TicketRequest {
  const base = { organizationId, type: form.type, subject: form.subject.trim(), message: form.message.trim() };
  const aside = form.type === 'WARRANTY' ? { deviceId: form.deviceId as number | string } : { category: form.category };
  return { ...base, ...aside, appVersion, platform };
}

export interface FaqGroup {
  category: FaqCategory;
  items: FaqItem[];
}

/** Items under their categories in the answer's order; categories without items dropped. */
export function groupFaq(answer: FaqAnswer, search = ''): FaqGroup[] {
  const needle = search.trim().toLowerCase();
  const matches = (item: FaqItem) => needle === '' || item.question.toLowerCase().includes(needle) || item.answer.toLowerCase().includes(needle);
  return answer.categories
    .map((category) => ({ category, items: answer.items.filter((i) => i.category === category.slug && matches(i)) }))
    .filter((group) => group.items.length > 0);
}

const mediumDateTime: Intl.DateTimeFormatOptions = { dateStyle: 'medium', timeStyle: 'short' };

export const ticketTime = (at: string | null | undefined): string => (at ? new Date(at).toLocaleString(undefined, mediumDateTime) : '—');
export const ticketDate = (at: string): string => new Date(at).toLocaleDateString(undefined, { dateStyle: 'medium' });
