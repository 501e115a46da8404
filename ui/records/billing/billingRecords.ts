// The billing records of the cloud service: shipped sensors, ordered units and charges.

export type BillingDeviceStatus = 'REGISTERED' | 'ASSIGNED' | 'SHIPPED' | 'ACTIVATED';

export interface BillingDevice {
  id: number | string;
  identifier: string;
  model: string;
  status: BillingDeviceStatus | string;
  carrier: string | null;
  trackingNumber: string | null;
  shippedAt: string | null;
  activatedAt: string | null;
}

export type DeviceOrderStatus = 'AWAITING_PAYMENT' | 'PENDING_CHARGE' | 'REQUIRES_ACTION' | 'PENDING' | 'ASSIGNED' | 'SHIPPED' | 'CANCELLED';

export interface DeviceOrder {
  id: number;
  deviceId: number | string | null;
  status: DeviceOrderStatus | string;
  ordinal?: number | null;
  amountCents: number;
  orderedAt: string | null;
  chargedAt: string | null;
  failureReason: string | null;
}

export interface Payment {
  id: number | string;
  kind: string;
  invoiceNumber: string | null;
  paidAt: string | null;
  amountCents: number | null;
  periodStart: string | null;
  periodEnd: string | null;
  invoicePdfUrl: string | null;
  receiptUrl: string | null;
}

export interface BillingDevices {
  devices: BillingDevice[];
  orders: DeviceOrder[];
}
