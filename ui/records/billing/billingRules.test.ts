import { describe, expect, it } from 'vitest';
import { webAddress } from '../../frame/platform/serviceAddress';
import type { BillingDevice, DeviceOrder, Payment } from './billingRecords';
import { clientKind } from './billingService';
import { awaitingText, billingDate, chargeLabel, clampQuantity, mayOrder, moneyText, paymentDocument, pendingRows, periodLabel, readyRows } from './billingRules';

const order = (id: number, status: string, extra: Partial<DeviceOrder> = {}): DeviceOrder => ({ id, deviceId: null, status, amountCents: 24900, orderedAt: null, chargedAt: null, failureReason: null, ...extra });
const device = (id: number, extra: Partial<BillingDevice> = {}): BillingDevice => ({ id, identifier: `JQX600-${id}`, model: 'JQX600', status: 'SHIPPED', carrier: null, trackingNumber: null, shippedAt: null, activatedAt: null, ...extra });
const payment = (extra: Partial<Payment>): Payment => ({ id: 1, kind: 'DEVICE', invoiceNumber: null, paidAt: '2026-03-05T15:00:00Z', amountCents: 24900, periodStart: null, periodEnd: null, invoicePdfUrl: null, receiptUrl: null, ...extra });

describe('device rows', () => {
  it('pending rows: paid-for statuses only, by id, unlinked; a unit without ordinal takes its place', () => {
    const rows = pendingRows(
      [device(7)],
      [order(9, 'SHIPPED', { ordinal: 4 }), order(3, 'PENDING_CHARGE', { ordinal: 1 }), order(5, 'PENDING'), order(1, 'CANCELLED'), order(2, 'AWAITING_PAYMENT'), order(4, 'ASSIGNED', { deviceId: 7 })],
    );
    expect(rows.map((r) => [r.title, r.status])).toEqual([
      ['Unit 1', 'Charged on Velmora Day'],
      ['Unit 2', 'Paid, preparing'],
      ['Unit 4', 'Shipped'],
    ]);
    expect(rows[0].subtitle).toBe('Named once we assign the hardware');
  });

  it.each([
    [{ carrier: 'UPS', trackingNumber: '1Z9' }, 'UPS 1Z9'],
    [{ carrier: null, trackingNumber: '1Z9' }, 'Tracking 1Z9'],
    [{ carrier: 'UPS', trackingNumber: null }, 'JQX600'],
  ])('ready row subtitle %j → %s', (extra, subtitle) => {
    expect(readyRows([device(1, extra)], [])[0].subtitle).toBe(subtitle);
  });

  it('a ready row carries the first order linked to its device, and its status label', () => {
    const [row] = readyRows([device(1, { status: 'ACTIVATED' })], [order(2, 'SHIPPED', { deviceId: 1 }), order(3, 'SHIPPED', { deviceId: 1 })]);
    expect(row.status).toBe('In use');
    expect(row.order?.id).toBe(2);
  });
});

describe('ordering', () => {
  it.each([
    ['owner', 'linux', true],
    ['Owner', 'web', true],
    ['owner', 'ios', false],
    ['owner', 'android', false],
    ['admin', 'linux', false],
    ['member', 'macos', false],
    [undefined, 'linux', false],
  ])('role %s on %s may order: %s', (role, platform, may) => expect(mayOrder(role, platform)).toBe(may));

  it.each([
    ['web', 'web'],
    ['linux', 'desktop'],
    ['macos', 'desktop'],
    ['windows', 'desktop'],
    ['ios', 'mobile'],
    ['android', 'mobile'],
  ])('clientKind(%s) = %s', (platform, kind) => expect(clientKind(platform)).toBe(kind));

  it.each([
    [0, 1],
    [1, 1],
    [3, 3],
    [20, 20],
    [21, 20],
  ])('stepper %s → %s', (n, shown) => expect(clampQuantity(n)).toBe(shown));

  it.each([
    [1, '1 unit awaiting payment'],
    [3, '3 units awaiting payment'],
  ])('%s awaiting', (n, text) => expect(awaitingText(n)).toBe(text));
});

describe('money, dates and charges', () => {
  it.each([
    [24900, '$249.00'],
    [5, '$0.05'],
    [123456789, '$1,234,567.89'],
    [null, '—'],
  ])('%s cents → %s', (cents, text) => expect(moneyText(cents)).toBe(text));

  it('dates in US English', () => {
    expect(billingDate('2026-03-05T15:00:00Z')).toBe('Mar 5, 2026');
    expect(billingDate(null)).toBe('—');
  });

  it.each([
    [{ kind: 'DEVICE', invoiceNumber: 'INV-7' }, 'Device INV-7', 'N/A'],
    [{ kind: 'SUBSCRIPTION', periodStart: '2026-03-01T12:00:00Z', periodEnd: '2026-03-31T12:00:00Z' }, 'SUBSCRIPTION', 'Mar 1, 2026 – Mar 31, 2026'],
    [{ kind: 'SUBSCRIPTION', periodStart: '2026-03-01T12:00:00Z' }, 'SUBSCRIPTION', 'N/A'],
  ])('charge %j', (extra, label, period) => {
    expect(chargeLabel(payment(extra))).toBe(label);
    expect(periodLabel(payment(extra))).toBe(period);
  });

  it.each([
    [{ invoicePdfUrl: 'https://pay.test/i.pdf', receiptUrl: 'https://pay.test/r' }, 'Invoice PDF'],
    [{ receiptUrl: 'https://pay.test/r' }, 'Receipt'],
    [{ invoicePdfUrl: 'javascript:alert(1)', receiptUrl: 'https://pay.test/r' }, 'Receipt'],
    [{ invoicePdfUrl: 'data:text/html,hi' }, null],
    [{ receiptUrl: 'file:///etc/passwd' }, null],
    [{}, null],
  ])('document of %j → %s', (extra, title) => expect(paymentDocument(payment(extra))?.title ?? null).toBe(title));
});

it.each([
  ['https://checkout.test/pay/1', 'https://checkout.test/pay/1'],
  ['http://127.0.0.1:4000/checkout/1', 'http://127.0.0.1:4000/checkout/1'],
  ['  JavaScript:window.__ran=1', null],
  ['javascript:window.__ran=1', null],
  ['data:text/html,<script>1</script>', null],
  ['file:///tmp/x', null],
  ['/relative/path', null],
  ['velmora://billing', null],
  [42, null],
  [null, null],
])('webAddress(%j) = %j', (address, safe) => expect(webAddress(address)).toBe(safe));
