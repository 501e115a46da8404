// Support and warranty requests (generation 2): the caller's tickets, new requests, replies, and a
// test hook (stand-ins started with admin only) through which the support team answers.
import { callerMemberships, requireCaller } from '../accounts.mjs';
import { fail, reply } from '../http.mjs';

export const TICKET_TEXT_LIMIT = 5000;
export const CATEGORIES = ['Billing Question', 'Bug Report', 'Feature Request', 'General Inquiry', 'Technical Issue', 'Other'];

const tickets = (ctx) => ctx.store.collection('supportTickets');
const text = (value) => (typeof value === 'string' ? value.trim() : '');

function listEntry(t) {
  return { id: t.id, ticketNumber: t.ticketNumber, type: t.type, subject: t.subject, status: t.status, updatedAt: t.updatedAt, responseCount: t.responses.length };
}

function details(t) {
  return {
    ...listEntry(t),
    category: t.category ?? null,
    deviceIdentifier: t.deviceIdentifier ?? null,
    priority: t.priority,
    createdAt: t.createdAt,
    resolvedAt: t.resolvedAt ?? null,
    message: t.message,
    responses: t.responses,
  };
}

function ownTicket(ctx, user) {
  const ticket = tickets(ctx).get(ctx.params.id);
  if (!ticket || ticket.userId !== user.id) throw fail(404, 'Ticket not found');
  return ticket;
}

function limited(value, name) {
  const trimmed = text(value);
  if (trimmed === '') throw fail(400, `${name} is required`);
  if (trimmed.length > TICKET_TEXT_LIMIT) throw fail(400, `${name} is limited to ${TICKET_TEXT_LIMIT} characters`);
  return trimmed;
}

export default function register(router) {
  router.get('/v2/support-tickets', (ctx) => {
    const user = requireCaller(ctx);
    const own = tickets(ctx)
      .filter((t) => t.userId === user.id)
      .sort((a, b) => Date.parse(b.updatedAt) - Date.parse(a.updatedAt));
    return { tickets: own.map(listEntry) };
  });

  router.post('/v2/support-tickets', (ctx) => {
    const user = requireCaller(ctx);
    const body = ctx.body ?? {};
    const organizationId = Number(body.organizationId);
    if (!callerMemberships(ctx, user).some((m) => m.organization.id === organizationId)) throw fail(403, 'You are not a member of this organization');
    if (body.type !== 'SUPPORT' && body.type !== 'WARRANTY') throw fail(400, 'type must be SUPPORT or WARRANTY');
    const subject = limited(body.subject, 'Subject');
    const message = limited(body.message, 'Message');
    let category = null;
    let device = null;
    if (body.type === 'SUPPORT') {
      if (body.deviceId !== undefined) throw fail(400, 'A support request names no device');
      if (!CATEGORIES.includes(body.category)) throw fail(400, 'Category is required');
      category = body.category;
    } else {
      device = ctx.store.collection('billingDevices').get(body.deviceId);
      if (!device || device.organizationId !== organizationId) throw fail(400, 'Select the device.');
    }
    const at = new Date(ctx.now()).toISOString();
    const ticket = tickets(ctx).insert({
      organizationId,
      userId: user.id,
      type: body.type,
      subject,
      category,
      deviceId: device?.id ?? null,
      deviceIdentifier: device?.identifier ?? null,
      priority: 'Normal',
      status: 'Open',
      message,
      appVersion: text(body.appVersion),
      platform: text(body.platform),
      createdAt: at,
      updatedAt: at,
      resolvedAt: null,
      responses: [],
    });
    ticket.ticketNumber = `VEL-${1000 + ticket.id}`;
    return reply(201, { ticketNumber: ticket.ticketNumber, id: ticket.id });
  });

  router.get('/v2/support-tickets/:id', (ctx) => details(ownTicket(ctx, requireCaller(ctx))));

  router.post('/v2/support-tickets/:id/replies', (ctx) => {
    const user = requireCaller(ctx);
    const ticket = ownTicket(ctx, user);
    const body = limited(ctx.body?.body, 'Reply');
    const at = new Date(ctx.now()).toISOString();
    ticket.responses.push({ id: ticket.responses.length + 1, fromRequester: true, author: user.full_name || user.email, createdAt: at, body });
    // A reply reopens a finished ticket.
    if (ticket.status === 'Resolved' || ticket.status === 'Closed') {
      ticket.status = 'Open';
      ticket.resolvedAt = null;
    }
    ticket.updatedAt = at;
    return reply(201, { ok: true });
  });

  router.post(
    '/__hooks/support-tickets/:number/answer',
    (ctx) => {
      if (!ctx.settings?.admin) throw fail(404, 'Not found');
      const ticket = tickets(ctx).find((t) => t.ticketNumber === ctx.params.number);
      if (!ticket) throw fail(404, 'Ticket not found');
      const at = new Date(ctx.now()).toISOString();
      ticket.responses.push({ id: ticket.responses.length + 1, fromRequester: false, author: text(ctx.body?.author) || 'Velmora Support', createdAt: at, body: limited(ctx.body?.body, 'Answer') });
      ticket.status = text(ctx.body?.status) || 'In Progress';
      ticket.resolvedAt = ticket.status === 'Resolved' || ticket.status === 'Closed' ? at : null;
      ticket.updatedAt = at;
      return { ok: true };
    },
    { auth: false },
  );
}
