// What the billing page shows: labels, ready and pending rows, units awaiting payment, who may
// order, the stepper's bounds, money and dates.
import { isMobileApp } from '../../frame/platform/platformInfo';
import { webAddress } from '../../frame/platform/serviceAddress';
import { ABSENT } from '../common/format';
import type { BillingDevice, DeviceOrder, Payment } from './billingRecords';

export const DEVICE_LABELS: Record<string, string> = {
  REGISTERED: 'Ready to ship',
  ASSIGNED: 'Assigned',
  SHIPPED: 'Shipped',
  ACTIVATED: 'In use',
};

export const ORDER_LABELS: Record<string, { row?: string; detail: string; hint: string }> = {
  AWAITING_PAYMENT: { detail: 'Awaiting payment', hint: 'Finish the checkout to confirm this unit.' },
  PENDING_CHARGE: { row: 'Charged on Velmora Day', detail: 'Scheduled', hint: 'This unit is charged on Velmora Day.' },
  REQUIRES_ACTION: { row: 'Confirmation needed', detail: 'Confirmation needed', hint: 'Your bank asked for confirmation. Contact support to finish it.' },
  PENDING: { row: 'Paid, preparing', detail: 'Paid, preparing', hint: 'Paid. We are preparing a unit for you.' },
  ASSIGNED: { row: 'Assigned', detail: 'Assigned', hint: 'A unit is reserved for you and ships shortly.' },
  SHIPPED: { row: 'Shipped', detail: 'Shipped', hint: 'On its way.' },
  CANCELLED: { detail: 'Cancelled', hint: 'This order was cancelled.' },
};

export const deviceLabel = (status: string): string => DEVICE_LABELS[status] ?? status;
export const orderRowLabel = (status: string): string => ORDER_LABELS[status]?.row ?? status;

export interface BillingRow {
  key: string;
  title: string;
  subtitle: string;
  status: string;
  device: BillingDevice | null;
  order: DeviceOrder | null;
}

export function readyRows(devices: BillingDevice[], orders: DeviceOrder[]): BillingRow[] {
  return devices.map((device) => ({
    key: `device-${device.id}`,
    title: device.identifier,
    subtitle: device.trackingNumber ? `${device.carrier || 'Tracking'} ${device.trackingNumber}` : device.model,
    status: deviceLabel(device.status),
    device,
    order: orders.find((o) => o.deviceId !== null && o.deviceId !== undefined && String(o.deviceId) === String(device.id)) ?? null,
  }));
}

const PENDING = new Set(['PENDING_CHARGE', 'REQUIRES_ACTION', 'PENDING', 'ASSIGNED', 'SHIPPED']);

export function pendingRows(devices: BillingDevice[], orders: DeviceOrder[]): BillingRow[] {
  const listed = new Set(devices.map((d) => String(d.id)));
  return orders
    .filter((o) => PENDING.has(o.status) && (o.deviceId === null || o.deviceId === undefined || !listed.has(String(o.deviceId))))
    .sort((a, b) => a.id - b.id)
    .map((order, index) => ({
      key: `order-${order.id}`,
      title: `Unit ${order.ordinal ?? index + 1}`,
      subtitle: 'Named once we assign the hardware',
      status: orderRowLabel(order.status),
      device: null,
      order,
    }));
}

export const awaitingOrders = (orders: DeviceOrder[]): DeviceOrder[] => orders.filter((o) => o.status === 'AWAITING_PAYMENT');

export const awaitingText = (count: number): string => (count === 1 ? '1 unit awaiting payment' : `${count} units awaiting payment`);

/** Owners order, and only off phones and tablets. */
export function mayOrder(role: string | undefined, platform: string): boolean {
  return (role ?? '').toLowerCase() === 'owner' && !isMobileApp(platform);
}

export const MIN_QUANTITY = 1;
export const MAX_QUANTITY = 20;
export const clampQuantity = (n: number): number => Math.min(MAX_QUANTITY, Math.max(MIN_QUANTITY, Math.round(n)));

const dollars = new Intl.NumberFormat('en-US', { style: 'currency', currency: 'USD', minimumFractionDigits: 2, maximumFractionDigits: 2 });

export function moneyText(cents: number | null | undefined): string {
  if (cents === null || cents === undefined || !Number.isFinite(cents)) return ABSENT;
  return dollars.format(cents / 100);
}

export function billingDate(text: string | null | undefined): string {
  if (!text) return ABSENT;
  const date = new Date(text);
  if (Number.isNaN(date.getTime())) return ABSENT;
  return date.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' });
}

export const chargeLabel = (payment: Payment): string => {
  const kind = payment.kind === 'DEVICE' ? 'Device' : payment.kind;
  return payment.invoiceNumber ? `${kind} ${payment.invoiceNumber}` : kind;
};

export function periodLabel(payment: Payment): string {
  if (payment.kind === 'DEVICE' || !payment.periodStart || !payment.periodEnd) return 'N/A';
  return `${billingDate(payment.periodStart)} – ${billingDate(payment.periodEnd)}`;
}

/** The invoice first, else the receipt; an address that is not a web address counts as absent. */
export function paymentDocument(payment: Payment): { title: 'Invoice PDF' | 'Receipt'; url: string } | null {
  const invoice = webAddress(payment.invoicePdfUrl);
  if (invoice) return { title: 'Invoice PDF', url: invoice };
  const receipt = webAddress(payment.receiptUrl);
  if (receipt) return { title: 'Receipt', url: receipt };
  return null;
}
