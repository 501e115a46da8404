// Mounted once by the signed-in layout: renews, releases and reports the loss of the held lease.
import { useEffect } from 'react';
import { useStore } from 'react-redux';
import { useToast } from '../../frame/kit';
import type { RootState } from '../../frame/store/stateStore';
import { BleBackend } from '../bluetooth/bleBackend';
import { ClinicDeviceService, type ClinicDeviceServiceApi } from './clinicDeviceService';
import { startLeaseKeeper } from './leaseKeeper';

export function LeaseKeeper({ service = ClinicDeviceService }: { service?: ClinicDeviceServiceApi }) {
  const store = useStore<RootState>();
  const toast = useToast();
  useEffect(
    () =>
      startLeaseKeeper({
        getState: store.getState,
        subscribe: store.subscribe,
        dispatch: store.dispatch,
        service,
        disconnect: () => BleBackend.disconnect(),
        toast,
      }),
    [store, service, toast],
  );
  return null;
}
