// The billing page's cached reads: device data every 60 s, charges on opening and after a refresh.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { QueryKeys } from '../../frame/api';
import { useClinicServices } from '../common/ClinicServices';

export const DEVICES_REFRESH_MS = 60_000;

export function useBillingData(organizationId: number | string | null) {
  const { billing } = useClinicServices();
  const cache = useQueryClient();
  const enabled = organizationId !== null && organizationId !== '';
  const devices = useQuery({
    queryKey: QueryKeys.billingDevices(organizationId),
    queryFn: () => billing.getBillingDevices(organizationId as number),
    enabled,
    refetchInterval: DEVICES_REFRESH_MS,
  });
  const payments = useQuery({
    queryKey: QueryKeys.payments(organizationId),
    queryFn: () => billing.getPayments(organizationId as number),
    enabled,
  });
  /** Marks every billing key of the clinic stale so that it is read again. */
  const refresh = () => cache.invalidateQueries({ queryKey: QueryKeys.billing(organizationId) });
  return { devices, payments, refresh };
}
