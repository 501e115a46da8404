// The clinic's sensor registry and this workstation's lease on one of its sensors (cloud API, generation 2).
import { apiV2, type Api } from '../../frame/api/apiClient';

export interface ClinicDeviceLease {
  /** Held by this signed-in user's workstation. */
  mine: boolean;
  userName: string;
  station: string | null;
}

export interface ClinicDevice {
  id: number | string;
  /** The name the sensor advertises over Bluetooth. */
  identifier: string;
  lease: ClinicDeviceLease | null;
}

type Id = number | string;

/** Lease renewal period, and the registry list's refresh period. */
export const LEASE_REFRESH_MS = 10_000;

const leasePath = (deviceId: Id) => `/devices/clinic/${encodeURIComponent(String(deviceId))}/lease`;

export function createClinicDeviceService(api: Api) {
  return {
    async listClinicDevices(organizationId: Id): Promise<ClinicDevice[]> {
      const answer = await api.get<{ devices?: ClinicDevice[] } | null>('/devices/clinic', { organizationId });
      return Array.isArray(answer?.devices) ? answer.devices : [];
    },
    async acquireLease(organizationId: Id, deviceId: Id): Promise<{ token: string }> {
      return api.post<{ token: string }>(leasePath(deviceId), { organizationId });
    },
    async renewLease(organizationId: Id, deviceId: Id, token: string): Promise<void> {
      await api.put(leasePath(deviceId), { organizationId, token });
    },
    async releaseLease(organizationId: Id, deviceId: Id, token: string): Promise<void> {
      await api.post(`${leasePath(deviceId)}/release`, { organizationId, token });
    },
    async freeDevice(organizationId: Id, deviceId: Id): Promise<void> {
      await api.delete(leasePath(deviceId), { organizationId });
    },
  };
}

export type ClinicDeviceServiceApi = ReturnType<typeof createClinicDeviceService>;

export const ClinicDeviceService: ClinicDeviceServiceApi = createClinicDeviceService(apiV2);
