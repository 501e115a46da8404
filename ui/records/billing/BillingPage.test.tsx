import '../testing/asLinux';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { renderRecords, fakeCloudPerFile } from '../testing/recordsHarness';
import { toastMessages } from '../../frame/testing/pageHarness';
import type { BillingDevices, Payment } from './billingRecords';

const opened = vi.hoisted(() => [] as { url: string; options: unknown }[]);
// What the system's opener answers: nothing, or the plug-in's refusal text.
const opener = vi.hoisted(() => ({ refusal: null as string | null }));
vi.mock('../../frame/platform/platformInfo', async (original) => ({
  ...(await original<typeof import('../../frame/platform/platformInfo')>()),
  openExternal: async (url: string, options: unknown) => {
    if (opener.refusal !== null) throw opener.refusal;
    opened.push({ url, options });
  },
}));
const { BillingPage } = await import('./BillingPage');

const cloud = fakeCloudPerFile();

const awaitingThree = (): BillingDevices => ({
  devices: [{ id: 1, identifier: 'JQX600-0232847', model: 'JQX600', status: 'ACTIVATED', carrier: 'UPS', trackingNumber: '1Z999', shippedAt: '2026-03-01T12:00:00Z', activatedAt: null }],
  orders: [
    { id: 1, deviceId: 1, status: 'SHIPPED', ordinal: 1, amountCents: 24900, orderedAt: '2026-02-20T12:00:00Z', chargedAt: '2026-02-21T12:00:00Z', failureReason: null },
    ...[2, 3, 4].map((id) => ({ id, deviceId: null, status: 'AWAITING_PAYMENT', amountCents: 24900, orderedAt: '2026-03-02T12:00:00Z', chargedAt: null, failureReason: null })),
  ],
});
const payments: Payment[] = [
  { id: 1, kind: 'DEVICE', invoiceNumber: 'INV-1', paidAt: '2026-02-21T12:00:00Z', amountCents: 24900, periodStart: null, periodEnd: null, invoicePdfUrl: null, receiptUrl: 'https://pay.test/r/1' },
  { id: 2, kind: 'DEVICE', invoiceNumber: 'INV-2', paidAt: '2026-02-22T12:00:00Z', amountCents: 100, periodStart: null, periodEnd: null, invoicePdfUrl: 'javascript:window.__ran=1', receiptUrl: null },
];

let devices: BillingDevices;
let paymentUrl: string;
let onOrder: () => void;
beforeEach(() => {
  opened.length = 0;
  opener.refusal = null;
  devices = awaitingThree();
  paymentUrl = 'https://checkout.test/session/1';
  onOrder = () => undefined;
  cloud.respond(({ method, path }) => {
    if (path.endsWith('/devices')) return { body: devices as never };
    if (path.endsWith('/payments')) return { body: { payments } as never };
    if (method === 'POST') {
      onOrder();
      return { body: { paymentUrl } };
    }
    if (method === 'DELETE') {
      devices = { ...devices, orders: devices.orders.map((o) => (o.status === 'AWAITING_PAYMENT' ? { ...o, status: 'CANCELLED' } : o)) };
      return { body: { ok: true } };
    }
    return { status: 404 };
  });
});

describe('BillingPage', () => {
  it('an owner with three awaiting units orders, cancels and sees the charges', async () => {
    renderRecords(<BillingPage />, { role: 'OWNER' });
    expect(await screen.findByText('3 units awaiting payment')).toBeInTheDocument();
    expect(screen.getByText('$747.00')).toBeInTheDocument();
    expect(screen.getByLabelText('Quantity')).toHaveTextContent('3');
    fireEvent.click(screen.getByRole('button', { name: 'One more device' }));
    fireEvent.click(screen.getByRole('button', { name: 'Update order' }));
    await waitFor(() => expect(opened).toHaveLength(1));
    expect(cloud.seen.find((s) => s.method === 'POST')?.body).toEqual({ organizationId: 1, quantity: 4, from: 'desktop' });
    expect(opened[0]).toEqual({ url: 'https://checkout.test/session/1', options: { sameTab: true } });

    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    await waitFor(() => expect(toastMessages()).toContain('Order cancelled.'));
    expect(cloud.seen.find((s) => s.method === 'DELETE')?.query).toEqual({ organizationId: '1' });
    expect(await screen.findByRole('button', { name: 'Order' })).toBeInTheDocument();
    expect(screen.queryByTestId('awaiting-box')).toBeNull();
    // The stepper follows units awaiting payment only while there are some: it keeps its count.
    expect(screen.getByLabelText('Quantity')).toHaveTextContent('4');

    // A receipt only shows "Receipt"; a script address counts as absent.
    expect(await screen.findByRole('button', { name: 'Receipt for $249.00 on Feb 21, 2026' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /on Feb 22, 2026/ })).toBeNull();
  });

  it('a script checkout address is refused with the order failure, and billing still refreshes', async () => {
    paymentUrl = 'javascript:window.__ran=1';
    renderRecords(<BillingPage />, { role: 'owner' });
    await screen.findByText('3 units awaiting payment');
    const reads = cloud.to('/v2/billing/clinic/devices').length;
    fireEvent.click(screen.getByRole('button', { name: 'Update order' }));
    await waitFor(() => expect(toastMessages()).toContain('Could not start the order'));
    expect(opened).toHaveLength(0);
    await waitFor(() => expect(cloud.to('/v2/billing/clinic/devices').length).toBeGreaterThan(reads));
  });

  it('a checkout page the system cannot open is told as such: the order stands and shows as awaiting payment', async () => {
    devices = { devices: [], orders: [] };
    onOrder = () => {
      devices = { devices: [], orders: [{ id: 9, deviceId: null, status: 'AWAITING_PAYMENT', amountCents: 24900, orderedAt: '2026-03-02T12:00:00Z', chargedAt: null, failureReason: null }] };
    };
    opener.refusal = 'Failed to open url: Operation not supported';
    renderRecords(<BillingPage />, { role: 'owner' });
    fireEvent.click(await screen.findByRole('button', { name: 'Order' }));
    await waitFor(() =>
      expect(toastMessages()).toContain('The address https://checkout.test/session/1 could not be opened: Failed to open url: Operation not supported'),
    );
    expect(toastMessages()).not.toContain('Could not start the order');
    expect(await screen.findByText('1 unit awaiting payment')).toBeInTheDocument();
  });

  it('the stepper stays within 1 and 20', async () => {
    devices = { devices: [], orders: [] };
    renderRecords(<BillingPage />, { role: 'owner' });
    const fewer = await screen.findByRole('button', { name: 'One fewer device' });
    expect(fewer).toBeDisabled();
    const more = screen.getByRole('button', { name: 'One more device' });
    for (let i = 0; i < 25; i++) fireEvent.click(more);
    expect(screen.getByLabelText('Quantity')).toHaveTextContent('20');
    expect(more).toBeDisabled();
    expect(screen.getByText('No devices ready yet.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('tab', { name: /Pending/ }));
    expect(screen.getByText('Order a JQX600 to start taking scans.')).toBeInTheDocument();
  });

  it('a member sees devices and charges but cannot order or cancel; details open from a row', async () => {
    renderRecords(<BillingPage />, { role: 'member' });
    const row = await screen.findByText('JQX600-0232847');
    expect(screen.getByText('UPS 1Z999')).toBeInTheDocument();
    expect(screen.queryByTestId('order-bar')).toBeNull();
    expect(screen.queryByTestId('awaiting-box')).toBeNull();
    fireEvent.click(row);
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByText('Device 1')).toBeInTheDocument();
    expect(within(dialog).getByText('On its way.')).toBeInTheDocument();
    expect(within(dialog).getByText('$249.00')).toBeInTheDocument();
    expect(within(dialog).getByText('Feb 21, 2026')).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Close' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  });

  it('shows Pending first when nothing is ready', async () => {
    devices = { devices: [], orders: [{ id: 8, deviceId: null, status: 'PENDING', amountCents: 24900, orderedAt: null, chargedAt: null, failureReason: null }] };
    renderRecords(<BillingPage />, { role: 'owner' });
    expect(await screen.findByText('Unit 1')).toBeInTheDocument();
    expect(screen.getByRole('tab', { name: /Pending/ })).toHaveAttribute('aria-selected', 'true');
  });
});
