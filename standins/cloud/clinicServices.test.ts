// @vitest-environment node
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startCloud } from './server.mjs';
import { makeEmulatorIdToken } from './emulatorToken.mjs';
import { clinicSeed } from './seeds/clinics.mjs';

type Cloud = Awaited<ReturnType<typeof startCloud>>;
let cloud: Cloud;

const PROJECT = 'demo-velmora';
const NOW = Date.parse('2026-06-15T12:00:00.000Z');
const DAY = 86_400_000;
const seed = clinicSeed({ now: NOW });
const ANN = 'ann@clinic.test'; // owner of clinic 1
const BEN = 'ben@clinic.test'; // member of clinic 1
const DAN = 'dan@hill.test'; // owner of clinic 2

function token(email: string) {
  const at = Math.floor(Date.now() / 1000);
  return makeEmulatorIdToken({ iss: `https://securetoken.google.com/${PROJECT}`, aud: PROJECT, sub: `uid-${email}`, user_id: `uid-${email}`, email, email_verified: true, iat: at, exp: at + 3600 });
}

// eslint-disable-next-line @typescript-eslint/no-explicit-any -- answers of many routes, read member by member in the expectations
type Json = any;

async function call(method: string, path: string, body?: unknown, email = ANN): Promise<{ status: number; body: Json }> {
  const answer = await fetch(cloud.url + path, {
    method,
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token(email)}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await answer.text();
  return { status: answer.status, body: text ? JSON.parse(text) : null };
}

const overview = (from: number, to: number, email = ANN, org = 1) =>
  call('GET', `/v2/dashboard/overview?organizationId=${org}&from=${new Date(from).toISOString()}&to=${new Date(to).toISOString()}&tzOffsetMinutes=0`, undefined, email);

beforeAll(async () => {
  cloud = await startCloud({ projectId: PROJECT, seed, now: () => NOW, admin: true });
});
afterEach(() => {
  cloud.store.reset(seed);
  cloud.settings.dashboardReadLimit = undefined;
});
afterAll(() => cloud.close());

describe('dashboard overview', () => {
  it('a day has hour buckets, a week daily ones; previous period of equal length', async () => {
    const day = await overview(NOW - DAY + 1, NOW);
    expect(day.status).toBe(200);
    expect(day.body.range.bucket).toBe('hour');
    expect(day.body.trend).toHaveLength(24);
    const week = await overview(NOW - 7 * DAY, NOW);
    expect(week.body.range.bucket).toBe('day');
    expect(week.body.trend.reduce((s: number, b: { scans: number }) => s + b.scans, 0)).toBe(week.body.summary.scans.value);
    const before = await overview(NOW - 14 * DAY, NOW - 7 * DAY - 1);
    expect(week.body.summary.scans.previous).toBe(before.body.summary.scans.value);
  });

  it('bands at 70 and 45, kiosk scans apart from operators, fleet from the sessions', async () => {
    const { body } = await overview(NOW - 90 * DAY, NOW);
    const bands = Object.fromEntries(body.readiness.map((r: { band: string; scans: number }) => [r.band, r.scans]));
    const scores: number[] = body.recentScans.map((s: { vyqScore: number | null }) => s.vyqScore);
    expect(bands.ready + bands.caution + bands.strained).toBeGreaterThan(0);
    for (const s of body.recentScans) {
      const expected = s.vyqScore === null ? null : s.vyqScore >= 70 ? 'ready' : s.vyqScore >= 45 ? 'caution' : 'strained';
      expect(s.readiness).toBe(expected);
      if (s.mode === 'kiosk') expect(s.operatorName).toBeNull();
    }
    expect(scores.length).toBeGreaterThan(0);
    const kiosk = body.mix.find((m: { mode: string }) => m.mode === 'kiosk').scans;
    expect(body.operators.kioskScans).toBe(kiosk);
    const attended = body.operators.operators.reduce((s: number, o: { scans: number }) => s + o.scans, 0);
    expect(attended + kiosk).toBe(body.summary.scans.value);
    expect(body.fleet.map((d: { identifier: string }) => d.identifier).sort()).toEqual(['VYQ Core 01', 'VYQ Now 07']);
    expect(body.truncated).toBe(false);
  });

  it('past the read limit the answer says truncated', async () => {
    cloud.settings.dashboardReadLimit = 3;
    const { body } = await overview(NOW - 30 * DAY, NOW);
    expect(body.truncated).toBe(true);
    expect(body.summary.scans.value).toBe(3);
  });

  it.each([
    [DAN, 1, 403],
    [ANN, 2, 403],
  ])('%s reading clinic %s → %s', async (email, org, status) => {
    expect((await overview(NOW - DAY, NOW, email, org)).status).toBe(status);
  });

  it('refuses a bad period', async () => {
    expect((await call('GET', '/v2/dashboard/overview?organizationId=1&from=x&to=y')).status).toBe(400);
  });
});

describe('billing', () => {
  it('lists the clinic devices, orders and charges to members', async () => {
    const devices = await call('GET', '/v2/billing/clinic/devices?organizationId=1', undefined, BEN);
    expect(devices.status).toBe(200);
    expect(devices.body.devices.map((d: { identifier: string }) => d.identifier)).toEqual(['JQX600-0232847', 'JQX600-0232911']);
    expect(devices.body.orders).toHaveLength(3);
    expect(devices.body.orders[0]).not.toHaveProperty('organizationId');
    const payments = await call('GET', '/v2/billing/clinic/payments?organizationId=1', undefined, BEN);
    expect(payments.body.payments[0].invoiceNumber).toBe('INV-0003');
    expect((await call('GET', '/v2/billing/clinic/devices?organizationId=1', undefined, DAN)).status).toBe(403);
  });

  it('an order replaces the awaiting units, its checkout page pays them, and cancel cancels', async () => {
    const first = await call('POST', '/v2/billing/clinic/device-orders', { organizationId: 1, quantity: 2, from: 'desktop' });
    expect(first.status).toBe(200);
    const second = await call('POST', '/v2/billing/clinic/device-orders', { organizationId: 1, quantity: 3, from: 'web' });
    expect(second.body.paymentUrl).toMatch(new RegExp(`^${cloud.url}/checkout/[0-9a-f]+$`));
    const awaiting = async () => (await call('GET', '/v2/billing/clinic/devices?organizationId=1')).body.orders.filter((o: { status: string }) => o.status === 'AWAITING_PAYMENT');
    expect(await awaiting()).toHaveLength(3);

    const page = await fetch(second.body.paymentUrl);
    expect(page.headers.get('content-type')).toMatch(/text\/html/);
    expect(await page.text()).toContain('3 × JQX600, $747.00');
    const paid = await fetch(`${second.body.paymentUrl}/pay`, { method: 'POST' });
    expect(await paid.text()).toContain('Payment complete');
    expect(await awaiting()).toHaveLength(0);
    const orders = (await call('GET', '/v2/billing/clinic/devices?organizationId=1')).body.orders;
    expect(orders.filter((o: { status: string }) => o.status === 'PENDING').map((o: { ordinal: number }) => o.ordinal)).toEqual([3, 4, 5, 6]);
    const payments = (await call('GET', '/v2/billing/clinic/payments?organizationId=1')).body.payments;
    expect(payments[0].amountCents).toBe(3 * 24900);

    await call('POST', '/v2/billing/clinic/device-orders', { organizationId: 1, quantity: 1, from: 'desktop' });
    expect((await call('DELETE', '/v2/billing/clinic/device-orders?organizationId=1')).status).toBe(200);
    expect(await awaiting()).toHaveLength(0);
  });

  it.each([
    [BEN, { organizationId: 1, quantity: 1, from: 'desktop' }, 403],
    [ANN, { organizationId: 1, quantity: 0, from: 'desktop' }, 400],
    [ANN, { organizationId: 1, quantity: 21, from: 'desktop' }, 400],
    [ANN, { organizationId: 1, quantity: 1, from: 'phone' }, 400],
    [ANN, { organizationId: 2, quantity: 1, from: 'desktop' }, 403],
  ])('%s ordering %j → %s', async (email, body, status) => {
    expect((await call('POST', '/v2/billing/clinic/device-orders', body, email)).status).toBe(status);
  });

  it('members cannot cancel', async () => {
    expect((await call('DELETE', '/v2/billing/clinic/device-orders?organizationId=1', undefined, BEN)).status).toBe(403);
  });
});

describe('support tickets and FAQ', () => {
  const request = { organizationId: 1, type: 'SUPPORT', subject: 'Help', message: 'It broke', category: 'Bug Report', appVersion: '0.11.0', platform: 'linux' };

  it('creates, lists, replies and hears the support team', async () => {
    const created = await call('POST', '/v2/support-tickets', request);
    expect(created.status).toBe(201);
    expect(created.body.ticketNumber).toBe('VEL-1003');
    const list = await call('GET', '/v2/support-tickets');
    expect(list.body.tickets[0]).toMatchObject({ ticketNumber: 'VEL-1003', status: 'Open', responseCount: 0 });
    expect((await call('GET', '/v2/support-tickets', undefined, BEN)).body.tickets).toEqual([]);
    const id = created.body.id;
    expect((await call('POST', `/v2/support-tickets/${id}/replies`, { body: 'x'.repeat(5001) })).status).toBe(400);
    expect((await call('POST', `/v2/support-tickets/${id}/replies`, { body: '  More detail  ' })).status).toBe(201);
    const hook = await fetch(`${cloud.url}/__hooks/support-tickets/VEL-1003/answer`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ body: 'On it' }) });
    expect(hook.status).toBe(200);
    const ticket = (await call('GET', `/v2/support-tickets/${id}`)).body;
    expect(ticket.responses.map((r: { fromRequester: boolean; body: string }) => [r.fromRequester, r.body])).toEqual([
      [true, 'More detail'],
      [false, 'On it'],
    ]);
    expect(ticket.status).toBe('In Progress');
    expect((await call('GET', `/v2/support-tickets/${id}`, undefined, BEN)).status).toBe(404);
  });

  it('the answer hook exists only on a stand-in started with admin', async () => {
    const plain = await startCloud({ projectId: PROJECT, seed, now: () => NOW });
    try {
      const hook = await fetch(`${plain.url}/__hooks/support-tickets/VEL-1001/answer`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ body: 'x' }) });
      expect(hook.status).toBe(404);
      expect(plain.store.collection('supportTickets').get(1)?.responses).toHaveLength(1);
    } finally {
      await plain.close();
    }
  });

  it('a reply reopens a resolved ticket', async () => {
    await call('POST', '/v2/support-tickets/1/replies', { body: 'Still broken' });
    expect((await call('GET', '/v2/support-tickets/1')).body).toMatchObject({ status: 'Open', resolvedAt: null });
  });

  it.each([
    [{ category: undefined }, 400],
    [{ deviceId: 1 }, 400],
    [{ type: 'WARRANTY', category: undefined }, 400],
    [{ type: 'WARRANTY', category: undefined, deviceId: 3 }, 400],
    [{ type: 'WARRANTY', category: undefined, deviceId: 1 }, 201],
    [{ message: 'x'.repeat(5001) }, 400],
    [{ organizationId: 2 }, 403],
  ])('request %j → %s', async (change, status) => {
    expect((await call('POST', '/v2/support-tickets', { ...request, ...change })).status).toBe(status);
  });

  it('the FAQ', async () => {
    const { body } = await call('GET', '/v2/faq?surface=app&locale=en');
    expect(body.categories.map((c: { slug: string }) => c.slug)).toEqual(['scans', 'billing', 'empty']);
    expect(body.items).toHaveLength(3);
  });
});
