// Leaving a scanning page mid-scan in the real window: the mock sensor's stream stops when
// "/super-monitor" goes, and when the kiosk page goes (a route change under kiosk mode draws it
// anew), as it does for "/monitor".
import { afterAll, beforeAll, expect, test } from 'vitest';
import { clinicSeed } from '../../standins/cloud/seeds/clinics.mjs';
import { SENSOR, type MockBluez } from '../bluetooth/mockBluez';
import type { Standins } from '../lib/standins';
import { until, type Velmora } from '../lib/velmora';
import { pageTools } from './pageTools';
import { startScanRig, type ScanRig } from './scanRig';

const PHONE = '5550002468';

let rig: ScanRig | undefined;
let bluez: MockBluez;
let standins: Standins;
let app: Velmora;

const { text, path, shows, press, go } = pageTools(() => app);
const packetsSent = async () => Number(await bluez.control('PacketsSent', SENSOR));

/** Packets sent during `ms`: the stream's pulse at this moment. */
async function sentWithin(ms: number): Promise<number> {
  const before = await packetsSent();
  await new Promise((r) => setTimeout(r, ms));
  return (await packetsSent()) - before;
}

/** Waits until the sensor sends nothing for a second; answers the last second's count. */
const streamStopped = () => until(() => sentWithin(1000), (n) => n === 0, 15_000);
const streamRunning = () => until(() => sentWithin(1000), (n) => n > 100, 30_000);

beforeAll(async () => {
  const now = Date.now();
  const seed = clinicSeed({ now });
  seed.patients = [...(seed.patients ?? []), { id: 71, organizationId: 1, first_name: 'Lena', last_name: 'Leaver', dob: '1982-03-04T00:00:00.000Z', gender: 'F', mrn: 'MRN-L71', phone: PHONE, email: '', created_at: new Date(now).toISOString() }];
  rig = await startScanRig({ seed });
  ({ bluez, standins, app } = rig);
  // A restored session's first identity state can take about 30 s.
  expect(await shows('Velmora ECG', 90_000)).toContain('Velmora ECG');
  expect(await until(() => press('Connect', 'Velmora ECG'), (ok) => ok, 10_000)).toBe(true);
  expect(await shows('Disconnect', 20_000)).toContain('Disconnect');
}, 180_000);

afterAll(async () => {
  await rig?.stop();
});

test('leaving "/super-monitor" mid-scan stops the sensor\'s stream', async () => {
  await go('/super-monitor');
  expect(await until(() => press('Start scan'), (ok) => ok, 10_000)).toBe(true);
  expect(await streamRunning()).toBeGreaterThan(100);
  await go('/dashboard');
  expect(await until(path, (p) => p === '/dashboard', 10_000)).toBe('/dashboard');
  expect(await streamStopped()).toBe(0);
}, 90_000);

test('leaving the kiosk page mid-scan stops the sensor\'s stream', async () => {
  await go('/devices');
  expect(await until(() => press('Kiosk Mode'), (ok) => ok, 10_000)).toBe(true);
  expect(await until(path, (p) => p === '/kiosk', 10_000)).toBe('/kiosk');
  expect(await until(() => press('Get My Score'), (ok) => ok, 10_000)).toBe(true);
  expect(await shows('Enter Your Mobile Number', 10_000)).toContain('Enter Your Mobile Number');
  await app.session.type('#kiosk-phone', PHONE);
  expect(await shows('Anything to Note?', 15_000)).toContain('Lena Leaver');
  expect(await press('Start Scan')).toBe(true);
  expect(await streamRunning()).toBeGreaterThan(100);
  expect(await text()).toContain('Cancel Scan');

  // Any other address under kiosk mode leads back to the kiosk, drawn anew: the page that scanned has gone.
  await go('/dashboard');
  expect(await shows('Your Readiness in Seconds', 15_000)).toContain('Your Readiness in Seconds');
  expect(await path()).toBe('/kiosk');
  expect(await streamStopped()).toBe(0);
  // Nothing was uploaded for the scan that went with the page.
  expect(standins.cloud.log.filter((e) => e.method === 'POST' && e.path === '/api/heart-rate-sessions/patient/71')).toEqual([]);
}, 120_000);
