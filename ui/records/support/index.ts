// The support folder's surface for harnesses: the ticket service over a given API.
export { createSupportTicketService, type SupportTicketServiceShape } from './supportTicketService';
