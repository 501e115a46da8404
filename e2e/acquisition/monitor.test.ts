// The monitor page in the real window: signed in, the mock sensor streaming MIT-BIH record 100
// connected on "/devices", a whole "Now" scan uploaded to the cloud stand-in for the chosen patient.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { clinicSeed } from '../../standins/cloud/seeds/clinics.mjs';
import { SENSOR, type MockBluez } from '../bluetooth/mockBluez';
import { filesUnder, openToOthers } from '../lib/fileModes';
import type { Standins } from '../lib/standins';
import { until, type Velmora } from '../lib/velmora';
import { KEYS } from '../lib/webdriver';
import { pageTools } from './pageTools';
import { FIXTURES, startScanRig, type ScanRig } from './scanRig';

const header = JSON.parse(readFileSync(new URL('record100.json', FIXTURES), 'utf8')) as { beatSamples250Hz: number[] };

let rig: ScanRig | undefined;
let bluez: MockBluez;
let standins: Standins;
let app: Velmora;

const { text, path, shows, press, pick, go } = pageTools(() => app);

beforeAll(async () => {
  rig = await startScanRig({ seed: clinicSeed({ now: Date.now() }) });
  ({ bluez, standins, app } = rig);
}, 120_000);

afterAll(async () => {
  await rig?.stop();
});

/** Seconds of scanning shown in the status box ("00:21/01:30 min"), or -1 before the scan phase. */
const scanningSeconds = async () => {
  const m = /(\d\d):(\d\d)\/01:30 min/.exec(await text());
  return m && !(await text()).includes('Calibrating…') ? Number(m[1]) * 60 + Number(m[2]) : -1;
};

test('a whole "Now" scan of record 100 reaches the stand-in for the chosen patient and the report opens', async () => {
  // A restored session's first identity state can take about 30 s.
  expect(await shows('Velmora ECG', 90_000)).toContain('Velmora ECG');
  expect(await until(() => press('Connect', 'Velmora ECG'), (ok) => ok, 10_000)).toBe(true);
  expect(await shows('Disconnect', 20_000)).toContain('Disconnect');

  await go('/monitor');
  expect(await shows('Live Scan Monitor', 10_000)).toContain('Live Scan Monitor');
  expect(await text()).toContain('90 Sec Duration · Source: BLUETOOTH');
  expect(await pick('scan-patient', 'Adam Smith')).toBe(true);
  // Tags as a user types them: "ecg" after "ECG" is the same tag.
  await app.session.type('#scan-tags', `ECG${KEYS.enter}`);
  await app.session.type('#scan-tags', `ecg${KEYS.enter}`);
  expect(await app.session.execute('return [...document.querySelectorAll(".monitor-tag")].map((t) => t.firstChild.textContent);')).toEqual(['ECG']);
  await app.session.type('#scan-description', '  follow-up  ');

  // Every upload body as the page sends it, and the overlay's titles as they are written.
  await app.session.execute(
    `const plain = window.fetch;
     window.__uploads = [];
     window.fetch = (input, init) => {
       if (init?.method === 'POST' && String(input).includes('/heart-rate-sessions/patient/')) window.__uploads.push(JSON.parse(init.body));
       return plain(input, init);
     };
     // Each run of the engine's 100 ms tick, from its start to its end (wall clock, as the engine reads it).
     window.__ticks = [];
     const plainInterval = window.setInterval;
     window.setInterval = (fn, ms, ...rest) => ms !== 100 ? plainInterval(fn, ms, ...rest) : plainInterval(() => {
       const run = { from: Date.now(), to: 0 };
       window.__ticks.push(run);
       fn();
       run.to = Date.now();
     }, ms);
     window.__stages = [];
     const note = (t) => { if (/^(Uploading Data|Analyzing Readiness|Readiness Complete)$/.test(t ?? '') && window.__stages.at(-1) !== t) window.__stages.push(t); };
     new MutationObserver((records) => records.forEach((r) => {
       if (r.type === 'characterData') note(r.target.textContent);
       r.addedNodes.forEach((n) => n.nodeType === 1 ? n.querySelectorAll('h2').forEach((h) => note(h.textContent)) : n.parentElement?.tagName === 'H2' && note(n.textContent));
     })).observe(document.body, { subtree: true, childList: true, characterData: true });`,
  );
  const UPLOAD = '/api/heart-rate-sessions/patient/:id';
  standins.cloud.faults.add({ method: 'POST', path: UPLOAD, status: 503, body: { message: 'Service is resting' }, times: 1 });

  const sentBefore = (await bluez.control('PacketsSent', SENSOR)) as number;
  expect(await press('Start Scan')).toBe(true);
  expect(await shows('Cancel (5s)', 3000)).toContain('Cancel (5s)');
  expect(await shows('Calibrating…', 15_000)).toContain('Calibrating…');
  expect(await shows('Stop Scan', 1000)).toContain('Stop Scan');

  // 20 s into scanning: the shown average near the annotated rate of what was sent since the scan
  // began, a drawn trace, and rhythmogram points labelled one after another.
  expect(await until(scanningSeconds, (s) => s >= 20, 60_000)).toBeGreaterThanOrEqual(20);
  // The sweep starts empty at each wrap, so the trace is read once the head has drawn a stretch.
  const view = await until(
    () =>
      app.session.execute<{ seconds: number; avg: number; green: number; trace: string; labels: string[] }>(
        `const status = /(\\d\\d):(\\d\\d)\\//.exec(document.querySelector('[data-testid=monitor-status]').textContent);
     const sweep = document.querySelector('[aria-label="Electrocardiogram"] [role=img]');
     const canvas = sweep.querySelector('canvas');
     const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
     let green = 0;
     for (let i = 0; i < d.length; i += 4) if (d[i + 1] > 200 && d[i] < 120 && d[i + 2] < 180 && d[i + 3] > 200) green++;
     return {
       seconds: Number(status[1]) * 60 + Number(status[2]),
       avg: Number(/Avg (\\d+)/.exec(document.querySelector('[aria-label="Heart Rate"]').textContent)?.[1] ?? 0),
       green,
       trace: sweep.getAttribute('aria-label'),
       labels: [...document.querySelectorAll('[aria-label="Rhythmogram"] .live-chart-label')].map((t) => t.textContent),
     };`,
      ),
    (v) => v.green > 200,
    10_000,
  );
  const sentNow = (await bluez.control('PacketsSent', SENSOR)) as number;
  const stretch = header.beatSamples250Hz.filter((b) => b >= sentNow - view.seconds * 250 && b < sentNow);
  const stretchRate = 60 / ((stretch.at(-1)! - stretch[0]) / (stretch.length - 1) / 250);
  expect(Math.abs(view.avg - stretchRate), `shown ${view.avg}, annotated ${stretchRate.toFixed(1)}`).toBeLessThanOrEqual(3);
  expect(view.trace).toBe('Live ECG waveform');
  expect(view.green).toBeGreaterThan(200);
  expect(view.labels.length).toBeGreaterThanOrEqual(3);
  expect(view.labels.map(Number)).toEqual(view.labels.map((_, i) => Number(view.labels[0]) + i));

  // The first answer is a 503: a toast, no overlay, the scan offered for a resend.
  const uploads = () => app.session.execute<Record<string, unknown>[]>('return window.__uploads;');
  expect((await until(uploads, (list) => list.length > 0, 150_000)).length).toBe(1);
  expect(await shows('Resend scan', 5000)).toContain('Service is resting');
  expect(await app.session.execute('return document.querySelector("[data-testid=scan-overlay]") === null;')).toBe(true);
  expect(standins.cloud.store.collection('sessions').filter().some((s) => s.device_name === 'Velmora ECG')).toBe(false);

  // Resent under a 2.5 s delay: every stage shows, in order, and the report opens.
  standins.cloud.faults.add({ method: 'POST', path: UPLOAD, delayMs: 2500, times: 1 });
  expect(await press('Resend scan')).toBe(true);
  expect(await until(path, (p) => p.startsWith('/reports?reportId='), 20_000)).toMatch(/^\/reports\?reportId=\d+$/);
  expect(await app.session.execute('return window.__stages;')).toEqual(['Uploading Data', 'Analyzing Readiness', 'Readiness Complete']);
  const reportText = () => app.session.execute<string>('return document.querySelector(".report-details-dialog")?.innerText ?? "";');
  expect(await until(reportText, (t) => t.includes('Adam Smith'), 20_000)).toContain('Adam Smith');
  const [first, second] = await uploads();
  expect(second).toEqual(first);
  expect(first).toMatchObject({ device_name: 'Velmora ECG', device_model: 'Now', description: 'follow-up', tags: ['ECG'] });
  expect(first.scanDate).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  expect(first.end_time).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  expect(Array.isArray((first.ecgWaveform as { samples: unknown }).samples)).toBe(true);

  // The duration runs from the scan start to the tick that found 90 s passed. That tick comes within
  // 100 ms when the machine keeps up; a stalled script thread delays it, and the duration with it.
  const ticks = await app.session.execute<{ from: number; to: number }[]>('return window.__ticks;');
  // The last tick finished the scan; the one before it still found less than 90 s.
  const [before, last] = ticks.slice(-2);
  const late = (last.to - before.from) / 1000;
  const duration = first.duration as number;
  console.info(`scan duration ${duration} s; the last two ticks spanned ${late.toFixed(3)} s`);
  expect(duration).toBeGreaterThanOrEqual(90);
  expect(duration, `the last two ticks spanned ${late.toFixed(3)} s`).toBeLessThanOrEqual(90 + late + 0.005);
  expect(duration).toBeLessThanOrEqual((Date.parse(first.end_time as string) - Date.parse(first.scanDate as string)) / 1000 + 0.005);

  // Two requests, one record.
  const recorded = standins.cloud.store.collection('sessions').filter().filter((s) => s.device_name === 'Velmora ECG');
  expect(recorded).toHaveLength(1);
  const session = recorded[0] as Record<string, unknown>;
  expect(session).toMatchObject({ device_name: 'Velmora ECG', device_model: 'Now', patientId: 2 });
  expect(session.duration).toBe(duration);
  expect(String(session.start_time)).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

  // The raw samples are a gap-free run of what the sensor sent during this scan.
  const samples = (session.ecg_waveform as { samples: number[] }).samples;
  const sent = (await bluez.control('SamplesSent', SENSOR, sentBefore)) as number[];
  const at = sent.findIndex((_, i) => samples.every((v, k) => sent[i + k] === v));
  expect(at).toBeGreaterThanOrEqual(0);
  // The annotations' rate over the same stretch of the record.
  const from = sentBefore + at;
  const beats = header.beatSamples250Hz.filter((b) => b >= from && b < from + samples.length).length;
  const annotatedRate = (beats / (samples.length / 250)) * 60;
  expect(Math.abs((first.pulseAvg as number) - annotatedRate)).toBeLessThanOrEqual(2);
  expect(session.pulse_avg).toBe(first.pulseAvg);

  // The score image follows in the background, named by the session id.
  const images = () => standins.cloud.store.collection('reportImages').filter() as unknown as { sessionId: number; imageBase64: string }[];
  const image = (await until(async () => images(), (list) => list.some((i) => i.sessionId === session.id), 20_000)).find((i) => i.sessionId === session.id);
  expect(image?.imageBase64.startsWith(',')).toBe(true);
}, 300_000);

async function connectAndOpenMonitor() {
  await go('/devices');
  expect(await until(() => press('Connect', 'Velmora ECG'), (ok) => ok, 30_000)).toBe(true);
  expect(await shows('Disconnect', 20_000)).toContain('Disconnect');
  await go('/monitor');
  expect(await shows('Live Scan Monitor', 10_000)).toContain('Live Scan Monitor');
}

test('a link dropped 20 s into scanning aborts the scan at once and posts nothing; "Stop Scan" posts nothing', async () => {
  const before = await app.session.execute<number>('return window.__uploads?.length ?? 0;');
  await go('/monitor');
  if (!(await text()).includes('Live Scan Monitor')) await connectAndOpenMonitor();
  expect(await press('Start Scan')).toBe(true);
  expect(await until(scanningSeconds, (s) => s >= 20, 60_000)).toBeGreaterThanOrEqual(20);
  // When the page shows the abort and the no-device screen, by the page's own clock.
  await app.session.execute(
    `window.__seenAt = {};
     const watch = setInterval(() => {
       const t = document.body.textContent;
       for (const wanted of ['Scan aborted: Sensor disconnected during scan', 'No Device Connecteds'])
         if (t.includes(wanted)) window.__seenAt[wanted] ??= Date.now();
       if (Object.keys(window.__seenAt).length === 2) clearInterval(watch);
     }, 20);`,
  );
  const dropped = Date.now();
  await bluez.control('DropLink', SENSOR);
  const seenAt = await until(() => app.session.execute<Record<string, number>>('return window.__seenAt;'), (seen) => Object.keys(seen).length === 2, 10_000);
  const toastAt = seenAt['Scan aborted: Sensor disconnected during scan'];
  const screenAt = seenAt['No Device Connecteds'];
  console.info(`after the link drop: abort toast in ${toastAt - dropped} ms, no-device screen in ${screenAt - dropped} ms`);
  expect(toastAt, 'the abort toast').toBeDefined();
  expect(screenAt, 'the no-device screen').toBeDefined();
  // The page aborts as soon as it learns the link is gone; how long that news takes (BlueZ, the
  // native link, the bridge) depends on the machine, so it is bounded apart, well inside the 10 s
  // after which the contact watchdog would end the scan instead.
  expect(Math.abs(toastAt - screenAt), `toast ${toastAt - dropped} ms, screen ${screenAt - dropped} ms after the drop`).toBeLessThan(1000);
  expect(toastAt - dropped).toBeLessThan(5000);

  await connectAndOpenMonitor();
  expect(await press('Start Scan')).toBe(true);
  expect(await until(scanningSeconds, (s) => s >= 3, 60_000)).toBeGreaterThanOrEqual(3);
  expect(await press('Stop Scan')).toBe(true);
  expect(await shows('Scan has been stopped, no results will be submitted', 5000)).toContain('Scan has been stopped, no results will be submitted');

  // Nothing is posted for either scan, also once the dropped scan's 90 s would have run out.
  await new Promise((r) => setTimeout(r, Math.max(3000, dropped + 75_000 - Date.now())));
  expect(await app.session.execute<number>('return window.__uploads?.length ?? 0;')).toBe(before);
}, 240_000);

test('after the sign-in and the scans, nothing the program and its web view wrote is open to other users', async () => {
  // The web view's data and cache folders, and the program's state folder.
  const files = filesUnder([join(app.dirs.root, 'web'), join(app.dirs.root, 'state', 'velmora')]);
  // The identity provider's tokens are among them.
  expect(files.some((f) => /localstorage/.test(f.path))).toBe(true);
  expect(openToOthers(files)).toEqual([]);
});
