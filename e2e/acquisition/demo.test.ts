// The scanning pages for a demo account in the real window, with no BlueZ on the bus: the demo
// sensor on the engineering monitor, then a whole "Now" scan uploaded from the monitor page.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { until, type Velmora } from '../lib/velmora';
import { startDemoWindow, type DemoWindow } from './demoAccount';
import { pageTools } from './pageTools';

let demo: DemoWindow;
let app: Velmora;
const { text, path, shows, press, pick, go } = pageTools(() => app);
const canvasName = () => app.session.execute<string>('return document.querySelector("canvas[role=img]")?.getAttribute("aria-label") ?? "";');

beforeAll(async () => {
  demo = await startDemoWindow();
  app = demo.app;
}, 150_000);

afterAll(async () => {
  await demo?.stop();
});

test('"/super-monitor": the canvas reads "Calibrating... ", then "Scanning... "; "Stop" shows the result table', async () => {
  await go('/super-monitor');
  expect(await shows('Super Monitor', 10_000)).toContain('Start scan');
  expect(await press('Start scan')).toBe(true);
  expect(await until(canvasName, (n) => n.startsWith('Calibrating... '), 5000)).toMatch(/^Calibrating\.\.\. +\d+\.\ds {3}\(need stable RR, BPM 40-180, CV<20%\)$/);
  expect(await until(canvasName, (n) => n.startsWith('Scanning... '), 30_000)).toMatch(/^Scanning\.\.\. +\d+\/300 beats {3}\( *\d+\.\ds\)/);
  await new Promise((r) => setTimeout(r, 3000));
  expect(await press('Stop')).toBe(true);
  const table = await shows('FinalScanResult', 3000);
  expect(table).toContain('='.repeat(60));
  expect(table).toMatch(/pulseAvg\s+\d+\.0000/);
  expect(table).toMatch(/duration\s+00:00:0\d \(\d\.\ds\)/);
  expect(await press('New scan')).toBe(true);
  expect(await until(() => press('Stop'), (ok) => ok, 3000)).toBe(true);
}, 90_000);

test('a whole demo "Now" scan names the demo sensor, averages 72 ± 1 and opens its report', async () => {
  await go('/monitor');
  expect(await shows('Live Scan Monitor', 10_000)).toContain('90 Sec Duration · Source: BLUETOOTH');
  expect(await pick('scan-patient', 'Adam Smith')).toBe(true);
  expect(await press('Start Scan')).toBe(true);
  const sessions = () => demo.standins.cloud.store.collection('sessions').filter().filter((s) => s.device_name === 'JQX600-Velmora');
  const [session] = await until(async () => sessions(), (list) => list.length > 0, 150_000);
  expect(session).toMatchObject({ device_name: 'JQX600-Velmora', device_model: 'Now', patientId: 2 });
  expect(Math.abs((session.pulse_avg as number) - 72)).toBeLessThanOrEqual(1);
  expect(await until(path, (p) => p.startsWith('/reports?reportId='), 20_000)).toMatch(/^\/reports\?reportId=\d+$/);
  expect(await text()).not.toContain('Scan not uploaded');
}, 200_000);
