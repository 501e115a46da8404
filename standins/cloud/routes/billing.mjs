// Clinic billing (generation 2): shipped sensors, ordered units, charges, and a local stand-in for
// the payment service's hosted checkout page, whose "pay" moves the session's units on.
import { randomBytes } from 'node:crypto';
import { fail, htmlPage } from '../http.mjs';
import { membershipIn, organizationIdOf } from '../clinic.mjs';

/** Price of one sensor in cents. */
export const UNIT_PRICE_CENTS = 24900;
const CLIENT_KINDS = ['web', 'mobile', 'desktop'];

/** The caller's role in the organization, in lower case; 403 for anybody else. */
function roleIn(ctx, organizationId) {
  const { user, membership } = membershipIn(ctx, organizationId);
  return { user, role: String(membership.role ?? '').toLowerCase() };
}

function requireOwner(ctx, organizationId) {
  const { user, role } = roleIn(ctx, organizationId);
  if (role !== 'owner') throw fail(403, 'Only the clinic owner can order devices');
  return user;
}

const checkoutOf = (ctx, key) => ctx.store.collection('checkouts').find((c) => c.key === key);
const orders = (ctx) => ctx.store.collection('deviceOrders');
const strip = ({ organizationId: _org, checkoutId: _checkout, ...rest }) => rest;
const escapeHtml = (text) => String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

function checkoutPage(session, units, paid) {
  const total = (units.reduce((sum, o) => sum + o.amountCents, 0) / 100).toFixed(2);
  const body = paid
    ? '<h1>Payment complete</h1><p>You can close this page and return to Velmora.</p>'
    : `<h1>Checkout</h1><p>${units.length} × JQX600, $${total}</p>
<form method="post" action="/checkout/${escapeHtml(session)}/pay"><button type="submit" id="pay">Pay</button></form>`;
  return `<!doctype html><html><head><meta charset="utf-8"><title>Velmora checkout</title></head><body>${body}</body></html>`;
}

export default function register(router) {
  router.get('/v2/billing/clinic/devices', (ctx) => {
    const organizationId = organizationIdOf(ctx.query.get('organizationId'));
    roleIn(ctx, organizationId);
    const devices = ctx.store.collection('billingDevices').filter((d) => d.organizationId === organizationId).map(strip);
    return { devices, orders: orders(ctx).filter((o) => o.organizationId === organizationId).map(strip) };
  });

  router.get('/v2/billing/clinic/payments', (ctx) => {
    const organizationId = organizationIdOf(ctx.query.get('organizationId'));
    roleIn(ctx, organizationId);
    const payments = ctx.store
      .collection('payments')
      .filter((p) => p.organizationId === organizationId)
      .sort((a, b) => Date.parse(b.paidAt) - Date.parse(a.paidAt))
      .map(strip);
    return { payments };
  });

  // The client sends the quantity it wants awaiting payment; earlier awaiting units are replaced.
  router.post('/v2/billing/clinic/device-orders', (ctx) => {
    const organizationId = organizationIdOf(ctx.body?.organizationId);
    requireOwner(ctx, organizationId);
    const quantity = ctx.body?.quantity;
    if (!Number.isInteger(quantity) || quantity < 1 || quantity > 20) throw fail(400, 'quantity must be a whole number from 1 to 20');
    if (!CLIENT_KINDS.includes(ctx.body?.from)) throw fail(400, 'from must be web, mobile or desktop');
    orders(ctx).removeWhere((o) => o.organizationId === organizationId && o.status === 'AWAITING_PAYMENT');
    const checkoutId = randomBytes(9).toString('hex');
    const at = new Date(ctx.now()).toISOString();
    for (let i = 0; i < quantity; i++) {
      orders(ctx).insert({ organizationId, checkoutId, deviceId: null, status: 'AWAITING_PAYMENT', amountCents: UNIT_PRICE_CENTS, orderedAt: at, chargedAt: null, failureReason: null });
    }
    ctx.store.collection('checkouts').insert({ key: checkoutId, organizationId, from: ctx.body.from, quantity });
    const host = ctx.req.headers.host;
    return { paymentUrl: `http://${host}/checkout/${checkoutId}` };
  });

  router.delete('/v2/billing/clinic/device-orders', (ctx) => {
    const organizationId = organizationIdOf(ctx.query.get('organizationId'));
    requireOwner(ctx, organizationId);
    for (const o of orders(ctx).filter((x) => x.organizationId === organizationId && x.status === 'AWAITING_PAYMENT')) o.status = 'CANCELLED';
    return { ok: true };
  });

  router.get(
    '/checkout/:session',
    (ctx) => {
      const units = orders(ctx).filter((o) => o.checkoutId === ctx.params.session && o.status === 'AWAITING_PAYMENT');
      if (!checkoutOf(ctx, ctx.params.session)) return htmlPage(404, '<!doctype html><p>Unknown checkout</p>');
      return htmlPage(200, checkoutPage(ctx.params.session, units, units.length === 0));
    },
    { auth: false },
  );

  router.post(
    '/checkout/:session/pay',
    (ctx) => {
      const checkout = checkoutOf(ctx, ctx.params.session);
      if (!checkout) return htmlPage(404, '<!doctype html><p>Unknown checkout</p>');
      const units = orders(ctx).filter((o) => o.checkoutId === ctx.params.session && o.status === 'AWAITING_PAYMENT');
      const at = new Date(ctx.now()).toISOString();
      const existing = orders(ctx).filter((o) => o.organizationId === checkout.organizationId && o.ordinal);
      let ordinal = Math.max(0, ...existing.map((o) => o.ordinal));
      for (const o of units) Object.assign(o, { status: 'PENDING', chargedAt: at, ordinal: ++ordinal });
      if (units.length) {
        const payment = ctx.store.collection('payments').insert({
          organizationId: checkout.organizationId,
          kind: 'DEVICE',
          invoiceNumber: null,
          paidAt: at,
          amountCents: units.reduce((sum, o) => sum + o.amountCents, 0),
          periodStart: null,
          periodEnd: null,
          invoicePdfUrl: null,
          receiptUrl: null,
        });
        payment.invoiceNumber = `INV-${String(payment.id).padStart(4, '0')}`;
        payment.receiptUrl = `http://${ctx.req.headers.host}/checkout/${ctx.params.session}`;
      }
      return htmlPage(200, checkoutPage(ctx.params.session, [], true));
    },
    { auth: false },
  );
}
