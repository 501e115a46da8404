// The browser's Bluetooth adapter in Chromium with Bluetooth emulation: the picker's
// filters, connect, read, subscribe and a link loss against emulated peripherals; values
// streamed by a script stand-in of the Bluetooth API (the emulation pushes none); and the
// user-activation rule.
import type { Browser, CDPSession, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { launchChromium, startHarness, type Harness } from '../../lib/chromium';

const full = (short: string) => `0000${short}-0000-1000-8000-00805f9b34fb`;
// Known to the system: the sensor by its service, a device by its "JQX" name, and one neither.
const SENSOR = { address: '09:09:09:09:09:01', name: 'Velmora Sensor', knownServiceUuids: [full('ec00')] };
const NAMED = { address: '09:09:09:09:09:02', name: 'JQX-0042', knownServiceUuids: [] };
const UNRELATED = { address: '09:09:09:09:09:03', name: 'Kitchen Scale', knownServiceUuids: [full('fff0')] };
const BATTERY_LEVEL = full('2a19');

let harness: Harness;
let browser: Browser;
beforeAll(async () => {
  harness = await startHarness(new URL('./harness/', import.meta.url));
  // Web Bluetooth exists only with the experimental platform features.
  browser = await launchChromium(['--enable-experimental-web-platform-features']);
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

type Log = {
  devices: { address: string; name: string; rssi: number; isConnected: boolean }[][];
  scanning: boolean[];
  errors: string[];
  drops: number;
  data: number[][];
  outside: { active: boolean; picked: { id?: string | null; error?: string } } | null;
};
const readLog = (page: Page) => page.evaluate(() => (window as unknown as { __ble: { log: Log } }).__ble.log);

async function open(query = ''): Promise<Page> {
  const page = await browser.newPage();
  await page.goto(`${harness.url}${query}`);
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  return page;
}

async function until<T>(probe: () => Promise<T>, ok: (v: T) => boolean, ms = 10_000): Promise<T> {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (ok(value) || Date.now() > end) return value;
    await new Promise((r) => setTimeout(r, 50));
  }
}

/** Emulated peripherals that answer every GATT request; the battery level reads 87. */
async function emulate(): Promise<{ central: CDPSession; disconnect(address: string): Promise<void> }> {
  const central = await browser.newBrowserCDPSession();
  await central.send('BluetoothEmulation.enable', { state: 'powered-on', leSupported: true });
  const reads = new Map<string, number[]>();
  for (const device of [SENSOR, NAMED, UNRELATED])
    await central.send('BluetoothEmulation.simulatePreconnectedPeripheral', { ...device, manufacturerData: [] });
  const sensorService = await central.send('BluetoothEmulation.addService', { address: SENSOR.address, serviceUuid: full('ec00') });
  const ecg = await central.send('BluetoothEmulation.addCharacteristic', {
    serviceId: sensorService.serviceId,
    characteristicUuid: full('ec09'),
    properties: { notify: true },
  });
  await central.send('BluetoothEmulation.addDescriptor', { characteristicId: ecg.characteristicId, descriptorUuid: full('2902') });
  const battery = await central.send('BluetoothEmulation.addService', { address: SENSOR.address, serviceUuid: full('180f') });
  const level = await central.send('BluetoothEmulation.addCharacteristic', {
    serviceId: battery.serviceId,
    characteristicUuid: BATTERY_LEVEL,
    properties: { read: true, notify: true },
  });
  await central.send('BluetoothEmulation.addDescriptor', { characteristicId: level.characteristicId, descriptorUuid: full('2902') });
  reads.set(level.characteristicId, [87]);

  central.on('BluetoothEmulation.gattOperationReceived', ({ address, type }) => {
    void central.send('BluetoothEmulation.simulateGATTOperationResponse', { address, type, code: 0 });
  });
  central.on('BluetoothEmulation.characteristicOperationReceived', ({ characteristicId, type }) => {
    const data = type === 'read' ? Buffer.from(reads.get(characteristicId) ?? []).toString('base64') : undefined;
    void central.send('BluetoothEmulation.simulateCharacteristicOperationResponse', { characteristicId, type, code: 0, ...(data ? { data } : {}) });
  });
  central.on('BluetoothEmulation.descriptorOperationReceived', ({ descriptorId, type }) => {
    void central.send('BluetoothEmulation.simulateDescriptorOperationResponse', { descriptorId, type, code: 0, ...(type === 'read' ? { data: 'AAA=' } : {}) });
  });
  return {
    central,
    disconnect: async (address) => {
      await central.send('BluetoothEmulation.simulateGATTDisconnection', { address });
    },
  };
}

describe('WebBluetoothAdapter in Chromium', () => {
  test('the picker offers the sensor and a "JQX" name only; connect, read, subscribe; a link loss drops once', async () => {
    const { central, disconnect } = await emulate();
    const page = await open();
    try {
      const prompts = await page.context().newCDPSession(page);
      await prompts.send('DeviceAccess.enable');
      let prompt: { id: string; devices: { id: string; name: string }[] } | undefined;
      prompts.on('DeviceAccess.deviceRequestPrompted', (event) => (prompt = event));

      await page.click('#scan');
      // The picker fills as it finds devices; give it time to list all it will.
      await until(async () => prompt?.devices.length ?? 0, (n) => n >= 2);
      await new Promise((r) => setTimeout(r, 1000));
      expect(prompt!.devices.map((d) => d.id).sort()).toEqual([SENSOR.address, NAMED.address]);
      await prompts.send('DeviceAccess.selectPrompt', { id: prompt!.id, deviceId: SENSOR.address });

      const picked = await until(() => readLog(page), (log) => log.devices.length > 0);
      expect(picked.devices).toHaveLength(1);
      expect(picked.devices[0]).toHaveLength(1);
      const device = picked.devices[0][0];
      expect(device).toMatchObject({ name: SENSOR.name, rssi: 0, isConnected: false });
      expect(picked.scanning).toEqual([true, false]);

      const link = await page.evaluate(async ({ id, battery }) => {
        const ble = (window as unknown as { __ble: { adapter: { read(u: string): Promise<number[]>; listServices(a: string): Promise<unknown> }; connect(id: string): Promise<void>; subscribe(u: string): Promise<void> } }).__ble;
        await ble.connect(id);
        const services = await ble.adapter.listServices('ignored');
        const level = await ble.adapter.read('2A19');
        await ble.subscribe(battery);
        return { services, level };
      }, { id: device.address, battery: BATTERY_LEVEL });
      expect(link.level).toEqual([87]);
      expect(link.services).toEqual(
        expect.arrayContaining([
          { uuid: full('ec00'), characteristics: [{ uuid: full('ec09') }] },
          { uuid: full('180f'), characteristics: [{ uuid: BATTERY_LEVEL }] },
        ]),
      );

      await disconnect(SENSOR.address);
      const dropped = await until(() => readLog(page), (log) => log.drops > 0);
      await new Promise((r) => setTimeout(r, 500));
      expect((await readLog(page)).drops).toBe(1);
      expect(dropped.errors).toEqual([]);
      const after = await page.evaluate(async () => {
        const { adapter } = (window as unknown as { __ble: { adapter: { listServices(a: string): Promise<unknown[]>; read(u: string): Promise<unknown> } } }).__ble;
        return { services: await adapter.listServices('x'), read: await adapter.read('2a19').then(() => 'read', (e: Error) => e.message) };
      });
      expect(after).toEqual({ services: [], read: 'No Bluetooth device is connected.' });
    } finally {
      await page.close();
      await central.send('BluetoothEmulation.disable').catch(() => undefined);
      await central.detach().catch(() => undefined);
    }
  });

  test('values streamed by the Bluetooth API reach the subscriber as bytes, in order', async () => {
    const page = await browser.newPage();
    try {
      // A stand-in for navigator.bluetooth whose ECG characteristic streams three values.
      await page.addInitScript(() => {
        const ecg = new EventTarget() as EventTarget & Record<string, unknown>;
        Object.assign(ecg, {
          uuid: '0000ec09-0000-1000-8000-00805f9b34fb',
          value: null,
          async startNotifications() {
            let n = 0;
            const timer = setInterval(() => {
              n += 1;
              ecg.value = new DataView(new Uint8Array([n, n * 2, 255]).buffer);
              ecg.dispatchEvent(new Event('characteristicvaluechanged'));
              if (n === 3) clearInterval(timer);
            }, 20);
            return ecg;
          },
          async stopNotifications() {
            return ecg;
          },
        });
        const device = new EventTarget() as EventTarget & Record<string, unknown>;
        const server = {
          connected: true,
          getPrimaryServices: async () => [{ uuid: '0000ec00-0000-1000-8000-00805f9b34fb', getCharacteristics: async () => [ecg] }],
        };
        Object.assign(device, { id: 'fake-sensor', name: 'JQX-0042', gatt: { connected: false, connect: async () => server, disconnect() {} } });
        Object.defineProperty(navigator, 'bluetooth', { value: { requestDevice: async () => device } });
      });
      await page.goto(harness.url);
      await page.waitForFunction(() => document.body.dataset.ready === 'true');
      await page.click('#scan');
      await until(() => readLog(page), (log) => log.devices.length > 0);
      await page.evaluate(async () => {
        const ble = (window as unknown as { __ble: { connect(id: string): Promise<void>; subscribe(u: string): Promise<void> } }).__ble;
        await ble.connect('fake-sensor');
        await ble.subscribe('EC09');
      });
      const log = await until(() => readLog(page), (l) => l.data.length >= 3);
      expect(log.data).toEqual([
        [1, 2, 255],
        [2, 4, 255],
        [3, 6, 255],
      ]);
    } finally {
      await page.close();
    }
  });

  test('outside a gesture the picker stays shut: startScan reports nothing, pickByName is refused', async () => {
    const page = await open('?outside');
    try {
      const log = await readLog(page);
      expect(log.outside).toEqual({
        active: false,
        picked: { error: 'The browser blocked the device picker. Tap Connect again.' },
      });
      expect(log.devices).toEqual([]);
      expect(log.scanning).toEqual([]);
      expect(log.errors).toEqual([]);
    } finally {
      await page.close();
    }
  });
});
