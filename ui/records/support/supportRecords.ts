// Support and warranty tickets, their replies, and the published FAQ.

export type TicketType = 'SUPPORT' | 'WARRANTY';

export interface TicketSummary {
  id: number;
  ticketNumber: string;
  type: TicketType | string;
  subject: string;
  status: string;
  updatedAt: string;
  responseCount: number;
}

export interface TicketResponse {
  id: number | string;
  /** False for the support team's answers. */
  fromRequester: boolean;
  author: string;
  createdAt: string;
  body: string;
}

export interface TicketDetails extends TicketSummary {
  category: string | null;
  deviceIdentifier: string | null;
  priority: string;
  createdAt: string;
  resolvedAt: string | null;
  message: string;
  responses: TicketResponse[];
}

export interface TicketRequest {
  organizationId: number | string;
  type: TicketType;
  subject: string;
  message: string;
  deviceId?: number | string;
  category?: string;
  appVersion: string;
  platform: string;
}

export interface FaqCategory {
  slug: string;
  title: string;
}

export interface FaqItem {
  slug: string;
  category: string;
  question: string;
  answer: string;
}

export interface FaqAnswer {
  categories: FaqCategory[];
  items: FaqItem[];
}

/** Request messages and replies are limited to this many characters. */
export const TICKET_TEXT_LIMIT = 5000;

export const SUPPORT_CATEGORIES = ['Billing Question', 'Bug Report', 'Feature Request', 'General Inquiry', 'Technical Issue', 'Other'] as const;
