// The browser's Bluetooth adapter on a page of its own: the test presses the buttons (a real
// gesture) or calls the adapter through `window.__ble`, and reads what came back in `log`.
import { WebBluetoothAdapter, type BleDevice } from '../../../../ui/acquisition/bluetooth';

const adapter = new WebBluetoothAdapter();
const log = {
  devices: [] as BleDevice[][],
  scanning: [] as boolean[],
  picked: [] as (string | null)[],
  errors: [] as string[],
  drops: 0,
  data: [] as number[][],
  outside: null as null | { active: boolean; picked: { id?: string | null; error?: string } },
};
const failed = (error: unknown) => log.errors.push(error instanceof Error ? error.message : String(error));

void adapter.getScanningUpdates((scanning) => log.scanning.push(scanning));
document.getElementById('scan')!.addEventListener('click', () => {
  adapter.startScan((devices) => log.devices.push(devices), 10_000).catch(failed);
});
document.getElementById('pick')!.addEventListener('click', () => {
  adapter.pickByName(document.body.dataset.pickName ?? '').then((id) => log.picked.push(id), failed);
});

// Run at load when asked (?outside): the page has had no gesture yet.
async function outsideGesture() {
  const active = navigator.userActivation.isActive;
  await adapter.startScan((devices) => log.devices.push(devices), 10_000).catch(failed);
  const picked = await adapter.pickByName('JQX-0042').then(
    (id) => ({ id }),
    (error: unknown) => ({ error: error instanceof Error ? error.message : String(error) }),
  );
  return { active, picked };
}

Object.assign(window, {
  __ble: {
    adapter,
    log,
    connect: (id: string) => adapter.connect(id, () => (log.drops += 1)),
    subscribe: (uuid: string) => adapter.subscribe(uuid, (bytes) => log.data.push(bytes)),
  },
});
if (new URLSearchParams(location.search).has('outside')) {
  void outsideGesture().then((result) => {
    log.outside = result;
    document.body.dataset.ready = 'true';
  });
} else {
  document.body.dataset.ready = 'true';
}
