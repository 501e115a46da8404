import { describe, expect, it, vi } from 'vitest';
import { normalizeUuid } from './uuid';
import { BleUnsupportedError, type BleDevice } from './records';
import { WebBluetoothAdapter, type BrowserBluetooth } from './webBluetoothAdapter';
import type {
  BluetoothDevice,
  BluetoothRemoteGATTCharacteristic,
  BluetoothRemoteGATTServer,
  BluetoothRemoteGATTService,
  RequestDeviceOptions,
  WebBluetooth,
} from './webBluetoothTypes';

const full = (short: string) => `0000${short}-0000-1000-8000-00805f9b34fb`;

class FakeCharacteristic extends EventTarget implements BluetoothRemoteGATTCharacteristic {
  value: DataView | null = null;
  notifying = 0;
  stopFails = false;
  constructor(readonly uuid: string, private readonly bytes: number[] = []) {
    super();
  }
  async readValue() {
    return new DataView(new Uint8Array(this.bytes).buffer);
  }
  async startNotifications() {
    this.notifying += 1;
    return this;
  }
  async stopNotifications() {
    if (this.stopFails) throw new Error('GATT operation failed');
    this.notifying -= 1;
    return this;
  }
  notify(bytes: number[]) {
    this.value = new DataView(new Uint8Array(bytes).buffer);
    this.dispatchEvent(new Event('characteristicvaluechanged'));
  }
  listenerCount = 0;
  override addEventListener(...args: Parameters<EventTarget['addEventListener']>) {
    this.listenerCount += 1;
    super.addEventListener(...args);
  }
  override removeEventListener(...args: Parameters<EventTarget['removeEventListener']>) {
    this.listenerCount -= 1;
    super.removeEventListener(...args);
  }
}

class FakeDevice extends EventTarget implements BluetoothDevice {
  readonly gatt: BluetoothRemoteGATTServer;
  connected = false;
  disconnects = 0;
  constructor(readonly id: string, readonly name: string | null, services: Record<string, FakeCharacteristic[]>) {
    super();
    // eslint-disable-next-line @typescript-eslint/no-this-alias -- the GATT object's getters below read the device they belong to
    const device = this;
    const primary: BluetoothRemoteGATTService[] = Object.entries(services).map(([uuid, chars]) => ({
      uuid,
      getCharacteristics: async () => chars,
    }));
    this.gatt = {
      get connected() {
        return device.connected;
      },
      async connect() {
        device.connected = true;
        return this;
      },
      disconnect() {
        device.disconnects += 1;
        device.connected = false;
      },
      getPrimaryServices: async () => primary,
    };
  }
  /** The link drops from the device's side. */
  drop() {
    this.connected = false;
    this.dispatchEvent(new Event('gattserverdisconnected'));
  }
}

function browser(options: { active?: boolean; choose?: () => FakeDevice | DOMException; supported?: boolean } = {}) {
  const requests: RequestDeviceOptions[] = [];
  const bluetooth: WebBluetooth = {
    async requestDevice(request) {
      requests.push(request);
      const chosen = options.choose?.() ?? new DOMException('User cancelled the requestDevice() chooser.', 'NotFoundError');
      if (!(chosen instanceof FakeDevice)) throw chosen;
      return chosen;
    },
  };
  const env: BrowserBluetooth = {
    bluetooth: () => (options.supported === false ? undefined : bluetooth),
    userActive: () => options.active,
  };
  return { env, requests };
}

function sensor() {
  const ecg = new FakeCharacteristic('0000EC09-0000-1000-8000-00805F9B34FB');
  const battery = new FakeCharacteristic(full('2a19'), [87]);
  const device = new FakeDevice('dev-1', 'JQX600-1', { [full('ec00')]: [ecg], [full('180f')]: [battery] });
  return { device, ecg, battery };
}

async function connected(later: FakeDevice[] = []) {
  const s = sensor();
  const choices = [s.device, ...later];
  const { env } = browser({ active: true, choose: () => choices.shift()! });
  const adapter = new WebBluetoothAdapter(env);
  await adapter.startScan(() => undefined, 0);
  const onDrop = vi.fn();
  await adapter.connect('dev-1', onDrop);
  return { ...s, adapter, onDrop };
}

describe('UUID normalisation', () => {
  it.each([
    ['2A19', full('2a19')],
    ['0x2a19', full('2a19')],
    ['00002a19', full('2a19')],
    [' 0X2A19 ', full('2a19')],
    ['0000EC09-0000-1000-8000-00805F9B34FB', full('ec09')],
    ['not-a-uuid', 'not-a-uuid'],
    ['12345', '12345'],
  ])('%s → %s', (input, output) => {
    expect(normalizeUuid(input)).toBe(output);
  });
});

describe('the device picker', () => {
  it('offers the sensor by service or name and asks for the four services', async () => {
    const { env, requests } = browser({ active: true });
    await new WebBluetoothAdapter(env).startScan(() => undefined, 5000);
    expect(requests).toEqual([
      {
        filters: [{ services: [full('ec00')] }, { services: [full('ec09')] }, { services: [full('180d')] }, { namePrefix: 'JQX' }],
        optionalServices: [full('ec00'), full('ec09'), full('180d'), full('180f')],
      },
    ]);
  });

  it('a name prefix replaces the filters; a blank one does not', async () => {
    const { env, requests } = browser({ active: true });
    const adapter = new WebBluetoothAdapter(env);
    await adapter.startScan(() => undefined, 0, '  JQX6 ');
    await adapter.startScan(() => undefined, 0, '   ');
    expect(requests[0].filters).toEqual([{ namePrefix: 'JQX6' }]);
    expect(requests[1].filters).toHaveLength(4);
  });

  it.each([
    [true, 1],
    [undefined, 1],
    [false, 0],
  ])('user activation %s: %i picker', async (active, opened) => {
    const s = sensor();
    const { env, requests } = browser({ active, choose: () => s.device });
    const lists: BleDevice[][] = [];
    const flags: boolean[] = [];
    const adapter = new WebBluetoothAdapter(env);
    await adapter.getScanningUpdates((f) => flags.push(f));
    await adapter.startScan((l) => lists.push(l), 0);
    expect(requests).toHaveLength(opened);
    expect(lists).toHaveLength(opened);
    expect(flags).toEqual(opened ? [true, false] : []);
  });

  it('reports the chosen device as one record', async () => {
    const s = sensor();
    const nameless = new FakeDevice('dev-2', null, {});
    const choices = [s.device, nameless];
    const { env } = browser({ active: true, choose: () => choices.shift()! });
    const adapter = new WebBluetoothAdapter(env);
    const lists: BleDevice[][] = [];
    await adapter.startScan((l) => lists.push(l), 0);
    await adapter.startScan((l) => lists.push(l), 0);
    expect(lists).toEqual([
      [{ address: 'dev-1', name: 'JQX600-1', rssi: 0, isConnected: false, isBonded: false, services: [], manufacturerData: {}, serviceData: {} }],
      [{ address: 'dev-2', name: 'Unknown device', rssi: 0, isConnected: false, isBonded: false, services: [], manufacturerData: {}, serviceData: {} }],
    ]);
  });

  it('a closed picker ends quietly; another failure propagates; listeners hear false either way', async () => {
    const flags: boolean[] = [];
    const closed = new WebBluetoothAdapter(browser({ active: true }).env);
    await closed.getScanningUpdates((f) => flags.push(f));
    await expect(closed.startScan(() => undefined, 0)).resolves.toBeUndefined();
    await expect(closed.pickByName('JQX600-1')).resolves.toBeNull();

    const broken = new WebBluetoothAdapter(browser({ active: true, choose: () => new DOMException('Adapter off', 'NotAllowedError') }).env);
    await broken.getScanningUpdates((f) => flags.push(f));
    await expect(broken.startScan(() => undefined, 0)).rejects.toThrow('Adapter off');
    expect(flags).toEqual([true, false, true, false, true, false]);
  });

  it('pickByName filters on the exact name; blocked outside a gesture; unsupported without the API', async () => {
    const s = sensor();
    const { env, requests } = browser({ active: true, choose: () => s.device });
    await expect(new WebBluetoothAdapter(env).pickByName('JQX600-1')).resolves.toBe('dev-1');
    expect(requests[0].filters).toEqual([{ name: 'JQX600-1' }]);

    await expect(new WebBluetoothAdapter(browser({ active: false }).env).pickByName('JQX600-1')).rejects.toThrow(
      'The browser blocked the device picker. Tap Connect again.',
    );
    const unsupported = new WebBluetoothAdapter(browser({ supported: false }).env);
    expect(unsupported.isSupported()).toBe(false);
    await expect(unsupported.pickByName('x')).rejects.toBeInstanceOf(BleUnsupportedError);
    await expect(unsupported.startScan(() => undefined, 0)).rejects.toBeInstanceOf(BleUnsupportedError);
  });
});

describe('connection and characteristics', () => {
  it('lists the services in normalised form and reads bytes by any UUID form', async () => {
    const { adapter } = await connected();
    expect(await adapter.listServices('whatever')).toEqual([
      { uuid: full('ec00'), characteristics: [{ uuid: full('ec09') }] },
      { uuid: full('180f'), characteristics: [{ uuid: full('2a19') }] },
    ]);
    expect(await adapter.read('2A19')).toEqual([87]);
    expect(await adapter.read('0x2a19')).toEqual([87]);
  });

  it.each<[string, (a: WebBluetoothAdapter) => Promise<unknown>, string]>([
    ['an unknown device', (a) => a.connect('nobody'), 'This device is not available. Scan and pick it again.'],
    ['read without a link', (a) => a.read('2a19'), 'No Bluetooth device is connected.'],
    ['subscribe without a link', (a) => a.subscribe('ec09', () => undefined), 'No Bluetooth device is connected.'],
    ['unsubscribe of nothing', (a) => a.unsubscribe('0xEC09'), 'Not subscribed to 0xEC09.'],
  ])('%s fails with its text', async (_name, run, text) => {
    await expect(run(new WebBluetoothAdapter(browser({ active: true }).env))).rejects.toThrow(text);
  });

  it('a characteristic the device lacks is named as the caller wrote it', async () => {
    const { adapter } = await connected();
    await expect(adapter.read('0x2A37')).rejects.toThrow('Characteristic 0x2A37 not found on the device.');
    expect(await new WebBluetoothAdapter(browser().env).listServices('x')).toEqual([]);
  });

  it('subscribing twice leaves one listener; unsubscribe ignores a refused stop', async () => {
    const { adapter, ecg } = await connected();
    const first: number[][] = [];
    const second: number[][] = [];
    await adapter.subscribe('ec09', (d) => first.push(d));
    await adapter.subscribe('0xEC09', (d) => second.push(d));
    expect(ecg.listenerCount).toBe(1);
    expect(ecg.notifying).toBe(1);
    ecg.notify([1, 2, 3]);
    expect([first, second]).toEqual([[], [[1, 2, 3]]]);

    ecg.stopFails = true;
    await adapter.unsubscribe('ec09');
    expect(ecg.listenerCount).toBe(0);
    await expect(adapter.unsubscribe('ec09')).rejects.toThrow('Not subscribed to ec09.');
  });

  it('a link loss tears down and calls the drop handler once', async () => {
    const { adapter, device, ecg, onDrop } = await connected();
    await adapter.subscribe('ec09', () => undefined);
    device.drop();
    device.drop();
    expect(onDrop).toHaveBeenCalledTimes(1);
    expect(ecg.listenerCount).toBe(0);
    await expect(adapter.read('2a19')).rejects.toThrow('No Bluetooth device is connected.');
    expect(await adapter.listServices('dev-1')).toEqual([]);
  });

  it('disconnect closes the link without calling the drop handler; connecting another device closes the first', async () => {
    const other = new FakeDevice('dev-9', 'JQX600-9', {});
    const { adapter, device, onDrop } = await connected([other]);
    await adapter.disconnect();
    device.drop();
    expect(onDrop).not.toHaveBeenCalled();
    expect(device.disconnects).toBe(1);
    await adapter.disconnect();
    expect(device.disconnects).toBe(1);

    await adapter.connect('dev-1', onDrop);
    await adapter.startScan(() => undefined, 0);
    await adapter.connect('dev-9');
    expect(device.disconnects).toBe(2);
    device.drop();
    expect(onDrop).not.toHaveBeenCalled();
  });
});
