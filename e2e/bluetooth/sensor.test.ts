// The Bluetooth LE plug-in in the real program, against the BlueZ stand-in: discovery,
// connection, the battery level, the ECG stream and link loss.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { launchVelmora, removeDirs, waitForPage, type Velmora } from '../lib/velmora';
import { SENSOR, startMockBluez } from './mockBluez';
import { channel, gattway, received as receivedOn, receivedAtLeast as receivedAtLeastOn } from './page';
import { startSensorRig, type SensorRig } from './rig';

const ECG_SERVICE = '0000ec00-0000-1000-8000-00805f9b34fb';
const ECG = '0000ec09-0000-1000-8000-00805f9b34fb';
const BATTERY = '00002a19-0000-1000-8000-00805f9b34fb';

let rig: SensorRig;
let app: Velmora;
const received = (id: number) => receivedOn(app, id);
const receivedAtLeast = (id: number, count: number, timeoutMs?: number) => receivedAtLeastOn(app, id, count, timeoutMs);

beforeAll(async () => {
  rig = await startSensorRig();
  app = rig.app;
});
afterAll(async () => {
  await rig?.stop();
});

test('init, scan, connect, battery, 2,500 ECG notifications without a gap, disconnect', async () => {
  expect(await app.call(gattway('scan'), { timeout: 1000, onDevices: channel(101), allowIbeacons: false })).toEqual({
    err: 'Handler not initialized',
  });
  expect(await app.call('init_bluetooth')).toEqual({ ok: null });
  expect(await app.call('init_bluetooth')).toEqual({ ok: null });

  expect(await app.call(gattway('scan'), { timeout: 1000, onDevices: channel(101), allowIbeacons: false })).toEqual({
    ok: null,
  });
  const lists = await receivedAtLeast(101, 3);
  expect(lists.length).toBeGreaterThanOrEqual(3);
  for (const { value } of lists) {
    const devices = value as { address: string; name: string }[];
    const addresses = devices.map((d) => d.address);
    expect(addresses).toEqual([...addresses].sort());
    expect(devices.find((d) => d.address === SENSOR)?.name).toBe('Velmora ECG');
  }

  expect(await app.call(gattway('connect'), { address: SENSOR, onDisconnect: channel(102), allowIbeacons: false })).toEqual({
    ok: null,
  });
  expect(await app.call(gattway('recv'), { characteristic: BATTERY })).toEqual({ ok: [87] });
  expect(
    await app.call(gattway('subscribe'), { characteristic: ECG, service: ECG_SERVICE, onData: channel(103) }),
  ).toEqual({ ok: null });

  const packets = await receivedAtLeast(103, 2500, 40_000);
  expect(packets.length).toBeGreaterThanOrEqual(2500);
  let last = -1;
  let gaps = 0;
  let numbered = 0;
  for (const { value } of packets) {
    const bytes = value as number[];
    expect(bytes.slice(0, -1).reduce((a, b) => a + b, 0) % 256).toBe(bytes[bytes.length - 1]);
    if (bytes[0] !== 0xa3) continue;
    numbered += 1;
    if (last >= 0 && bytes[2] !== (last + 1) % 256) gaps += 1;
    last = bytes[2];
  }
  expect(gaps).toBe(0);
  expect(numbered).toBeGreaterThan(2400);

  expect(await app.call(gattway('unsubscribe'), { characteristic: ECG })).toEqual({ ok: null });
  expect(await app.call(gattway('disconnect'))).toEqual({ ok: null });
  expect((await received(102)).map((d) => d.value)).toEqual([null]);
  expect(await app.call(gattway('disconnect'))).toEqual({ err: 'No device connected' });
}, 90_000);

test('a link dropped mid-stream: one null on onDisconnect before false, then a new connect works', async () => {
  expect(await app.call(gattway('connection_state'), { update: channel(201) })).toEqual({ ok: null });
  expect(await app.call(gattway('connect'), { address: SENSOR, onDisconnect: channel(202), allowIbeacons: false })).toEqual({
    ok: null,
  });
  expect(await app.call(gattway('subscribe'), { characteristic: ECG, onData: channel(203) })).toEqual({ ok: null });
  expect((await receivedAtLeast(203, 100)).length).toBeGreaterThanOrEqual(100);

  await rig.bluez.control('DropLink', SENSOR);
  const states = await receivedAtLeast(201, 3);
  expect(states.map((d) => d.value)).toEqual([false, true, false]);
  const nulls = await received(202);
  expect(nulls.map((d) => d.value)).toEqual([null]);
  expect(nulls[0].at).toBeLessThan(states[2].at);

  expect(await app.call(gattway('connect'), { address: SENSOR, onDisconnect: channel(204), allowIbeacons: false })).toEqual({
    ok: null,
  });
  expect((await receivedAtLeast(201, 4)).map((d) => d.value)).toEqual([false, true, false, true]);
  expect(await app.call(gattway('disconnect'))).toEqual({ ok: null });
}, 60_000);

test('with no adapter on the bus, init_bluetooth is rejected and a scan is not initialised', async () => {
  const empty = await startMockBluez({ adapter: false });
  const bare = await launchVelmora({ display: rig.display.display, settings: rig.standins.settings, env: { DBUS_SYSTEM_BUS_ADDRESS: empty.address } });
  try {
    await waitForPage(bare);
    expect(await bare.call('init_bluetooth')).toEqual({ err: 'no bluetooth adapters found' });
    expect(await bare.call(gattway('scan'), { timeout: 1000, onDevices: channel(301), allowIbeacons: false })).toEqual({
      err: 'Handler not initialized',
    });
  } finally {
    await bare.quit();
    removeDirs(bare.dirs);
    await empty.stop();
  }
}, 60_000);
