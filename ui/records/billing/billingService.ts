// Billing requests: the clinic's sensors and orders, its charges, ordering and cancelling units.
import { apiV2, type Api } from '../../frame/api/apiClient';
import { getPlatform } from '../../frame/platform/platformInfo';
import type { BillingDevices, Payment } from './billingRecords';

export type ClientKind = 'web' | 'mobile' | 'desktop';

/** What kind of client starts an order; the desktop program on Linux is "desktop". */
export function clientKind(platform: string = getPlatform()): ClientKind {
  if (platform === 'web') return 'web';
  if (platform === 'ios' || platform === 'android') return 'mobile';
  return 'desktop';
}

type OrgId = number | string;

export interface BillingServiceShape {
  getBillingDevices(organizationId: OrgId): Promise<BillingDevices>;
  getPayments(organizationId: OrgId): Promise<{ payments: Payment[] }>;
  createDeviceOrder(organizationId: OrgId, quantity?: number): Promise<{ paymentUrl: string }>;
  cancelAwaitingOrders(organizationId: OrgId): Promise<unknown>;
}

export function createBillingService(api: Api, platform: () => string = getPlatform): BillingServiceShape {
  return {
    getBillingDevices: (organizationId) => api.get<BillingDevices>('/billing/clinic/devices', { organizationId }),
    getPayments: (organizationId) => api.get<{ payments: Payment[] }>('/billing/clinic/payments', { organizationId }),
    createDeviceOrder: (organizationId, quantity = 1) =>
      api.post<{ paymentUrl: string }>('/billing/clinic/device-orders', { organizationId, quantity, from: clientKind(platform()) }),
    cancelAwaitingOrders: (organizationId) => api.delete('/billing/clinic/device-orders', { organizationId }),
  };
}

export const BillingService: BillingServiceShape = createBillingService(apiV2);
