// The scanning pages for a demo account in the real window, with no BlueZ on the bus: the demo
// sensor on the engineering monitor, then a whole "Now" scan uploaded from the monitor page.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { decodePng, scan } from '../lib/png';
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

/** The card's box in the window, after scrolling it fully into view, and how many points its chart draws. */
const cardOnScreen = (title: string) =>
  app.session.execute<{ x0: number; y0: number; x1: number; y1: number; points: number }>(
    `const card = document.querySelector('section[aria-label="' + arguments[0] + '"]');
     let r = card.getBoundingClientRect();
     if (r.top < 0 || r.bottom > innerHeight) { card.scrollIntoView({ block: 'center' }); r = card.getBoundingClientRect(); }
     return { x0: Math.ceil(r.left), y0: Math.ceil(r.top), x1: Math.floor(r.right), y1: Math.floor(r.bottom), points: card.querySelectorAll('svg circle').length };`,
    [title],
  );
// The rhythmogram's line colour, as the window paints it.
const rhythmGreen = (r: number, g: number, b: number) => Math.abs(r - 0x34) < 40 && Math.abs(g - 0xc7) < 40 && Math.abs(b - 0x59) < 40;

test('a whole demo "Now" scan names the demo sensor, averages 72 ± 1 and opens its report', async () => {
  await go('/monitor');
  expect(await shows('Live Scan Monitor', 10_000)).toContain('90 Sec Duration · Source: BLUETOOTH');
  expect(await pick('scan-patient', 'Adam Smith')).toBe(true);
  expect(await press('Start Scan')).toBe(true);

  // Once the rhythmogram has its points, every picture of the window shows them: sampled through
  // the scan, judged by what is painted, not by the page's elements.
  expect((await until(() => cardOnScreen('Rhythmogram'), (c) => c.points >= 3, 60_000)).points).toBeGreaterThanOrEqual(3);
  await new Promise((r) => setTimeout(r, 1000));
  const inked: number[] = [];
  for (let sample = 0; sample < 10; sample += 1) {
    const card = await cardOnScreen('Rhythmogram');
    expect(card.points).toBeGreaterThanOrEqual(3);
    inked.push(scan(decodePng(await app.session.screenshot()), rhythmGreen, card).count);
    await new Promise((r) => setTimeout(r, 1200));
  }
  expect(inked.filter((count) => count < 300), `green pixels of the rhythmogram per picture: ${inked.join(', ')}`).toEqual([]);
  // The value axes are written in whole numbers.
  const ticks = () =>
    app.session.execute<string[][]>(
      `return ['Rhythmogram', 'Dynamics'].map((title) => [...document.querySelectorAll('section[aria-label="' + title + '"] .live-chart-tick text')].map((t) => t.textContent));`,
    );
  const [rhythmTicks, dynamicsTicks] = await until(ticks, ([, d]) => d.length > 0, 20_000);
  expect(rhythmTicks.length).toBeGreaterThan(1);
  expect(dynamicsTicks.length).toBeGreaterThan(1);
  expect([...rhythmTicks, ...dynamicsTicks].filter((t) => !/^\d+$/.test(t))).toEqual([]);
  const sessions = () => demo.standins.cloud.store.collection('sessions').filter().filter((s) => s.device_name === 'JQX600-Velmora');
  const [session] = await until(async () => sessions(), (list) => list.length > 0, 150_000);
  expect(session).toMatchObject({ device_name: 'JQX600-Velmora', device_model: 'Now', patientId: 2 });
  expect(Math.abs((session.pulse_avg as number) - 72)).toBeLessThanOrEqual(1);
  expect(await until(path, (p) => p.startsWith('/reports?reportId='), 20_000)).toMatch(/^\/reports\?reportId=\d+$/);
  expect(await text()).not.toContain('Scan not uploaded');
}, 200_000);
