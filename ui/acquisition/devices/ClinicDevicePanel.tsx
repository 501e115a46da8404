// "Your Devices": the clinic's registered sensors with their lease state, or the fallback list.
import { useCallback, useState, type ReactNode } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useStore } from 'react-redux';
import { AppButton, DeviceArt, LoadingIndicator, useToast } from '../../frame/kit';
import { QueryKeys } from '../../frame/api';
import { selectShowAllNearbyDevices } from '../../frame/store/sessionSlice';
import type { RootState } from '../../frame/store/stateStore';
import { useAppSelector } from '../../frame/store/storeHooks';
import { BleBackend } from '../bluetooth/bleBackend';
import { useBluetoothLink } from '../bluetooth/useBluetoothLink';
import { ClinicDeviceService, LEASE_REFRESH_MS, type ClinicDevice, type ClinicDeviceServiceApi } from './clinicDeviceService';
import { connectRegisteredSensor, disconnectRegisteredSensor, freeRegisteredSensor, type RegistryActionDeps } from './connectRegisteredSensor';
import { matchesSearch } from './matchesSearch';
import { countText } from './NearbyDeviceList';
import { usePrivilegedUser } from './privilegedStaff';
import './devices.css';

export interface ClinicDevicePanelProps {
  fallback: ReactNode;
  service?: ClinicDeviceServiceApi;
}

const FREEING_ROLES = ['owner', 'admin'];

function leaseLabel(card: ClinicDevice): string {
  const lease = card.lease;
  if (!lease) return '';
  return `In use by ${lease.userName}${lease.station ? ` · ${lease.station}` : ''}`;
}

export function ClinicDevicePanel({ fallback, service = ClinicDeviceService }: ClinicDevicePanelProps) {
  const store = useStore<RootState>();
  const toast = useToast();
  const link = useBluetoothLink();
  const queryClient = useQueryClient();
  const privileged = usePrivilegedUser();
  const user = useAppSelector((state) => state.auth.user);
  const organization = useAppSelector((state) => state.auth.organization);
  const showAll = useAppSelector((state) => selectShowAllNearbyDevices(state.auth));
  const selected = useAppSelector((state) => state.device.device);
  const status = useAppSelector((state) => state.device.status);
  const [connectingId, setConnectingId] = useState<ClinicDevice['id'] | null>(null);
  const [search, setSearch] = useState('');

  const systemAdmin = user.id !== null && user.id !== undefined && user.system_role === 'admin' && showAll;
  const organizationId = organization.id;
  const enabled = !systemAdmin && organizationId !== null;
  const query = useQuery({
    queryKey: QueryKeys.orgDevices(organizationId),
    queryFn: () => service.listClinicDevices(organizationId as number),
    enabled,
    staleTime: 0,
    refetchInterval: LEASE_REFRESH_MS,
  });

  const refresh = useCallback(() => {
    void queryClient.invalidateQueries({ queryKey: QueryKeys.orgDevices(organizationId) });
  }, [queryClient, organizationId]);

  const deps = (): RegistryActionDeps => ({
    getState: store.getState,
    dispatch: store.dispatch,
    service,
    findAddressByName: (name) => BleBackend.findAddressByName(name),
    link,
    toast,
    refresh,
  });

  if (!enabled || query.isError || (query.isSuccess && query.data.length === 0)) return <>{fallback}</>;

  const heading = (subtitle: string) => (
    <div>
      <h2 className="device-panel-title">Your Devices</h2>
      <p className="device-panel-subtitle">{subtitle}</p>
    </div>
  );
  if (!query.isSuccess) {
    return (
      <section className="device-panel" data-testid="clinic-device-panel">
        <div className="device-panel-head">{heading('Loading…')}</div>
        <LoadingIndicator />
      </section>
    );
  }

  const devices = query.data;
  const shown = privileged ? devices.filter((d) => matchesSearch(search, d.identifier)) : devices;
  const busy = connectingId !== null || status === 'connecting';
  const mayFree = FREEING_ROLES.includes((organization.role ?? '').toLowerCase());

  return (
    <section className="device-panel" data-testid="clinic-device-panel">
      <div className="device-panel-head">{heading(`${countText(devices.length)} in ${organization.name || 'your clinic'}`)}</div>
      {privileged ? (
        <input className="app-input" value={search} placeholder="Search by name" onChange={(event) => setSearch(event.target.value)} />
      ) : null}
      {shown.length === 0 ? (
        <div className="device-empty">{`No devices match "${search.trim()}"`}</div>
      ) : (
        <div className="device-grid">
          {shown.map((card) => {
            const mine = selected?.name === card.identifier;
            const elsewhere = card.lease !== null && !card.lease.mine && !mine;
            const connecting = connectingId === card.id;
            const art = connecting ? 'connecting' : mine && status === 'connected' ? 'connected' : 'disconnected';
            const label = mine ? (status === 'connected' ? 'Connected' : '') : elsewhere ? leaseLabel(card) : 'Available';
            return (
              <div
                key={card.id}
                className={`device-card${elsewhere ? ' device-card-dimmed' : ''}`}
                data-testid="clinic-device-card"
                data-identifier={card.identifier}
              >
                <DeviceArt status={art} size={160} interactive={false} />
                <div className="device-card-name">{card.identifier}</div>
                {label ? <div className="device-card-label">{label}</div> : null}
                {mine ? (
                  <AppButton severity="danger" disabled={busy} onClick={() => void disconnectRegisteredSensor(deps())}>
                    Disconnect
                  </AppButton>
                ) : elsewhere ? (
                  mayFree ? (
                    <AppButton severity="warning" disabled={busy} onClick={() => void freeRegisteredSensor(deps(), card)}>
                      Free device
                    </AppButton>
                  ) : null
                ) : (
                  <AppButton loading={connecting} disabled={busy} onClick={() => void connectRegisteredSensor(deps(), card, setConnectingId)}>
                    {connecting ? 'Connecting...' : 'Connect'}
                  </AppButton>
                )}
              </div>
            );
          })}
        </div>
      )}
    </section>
  );
}
