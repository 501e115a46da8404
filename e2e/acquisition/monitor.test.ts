// The monitor page in the real window: signed in, the mock sensor streaming MIT-BIH record 100
// connected on "/devices", a whole "Now" scan uploaded to the cloud stand-in for the chosen patient.
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { clinicSeed } from '../../standins/cloud/seeds/clinics.mjs';
import { SENSOR, type MockBluez } from '../bluetooth/mockBluez';
import type { Standins } from '../lib/standins';
import { until, type Velmora } from '../lib/velmora';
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

test('a whole "Now" scan of record 100 reaches the stand-in for the chosen patient and the report opens', async () => {
  // A restored session's first identity state can take about 30 s.
  expect(await shows('Velmora ECG', 90_000)).toContain('Velmora ECG');
  expect(await until(() => press('Connect', 'Velmora ECG'), (ok) => ok, 10_000)).toBe(true);
  expect(await shows('Disconnect', 20_000)).toContain('Disconnect');

  await go('/monitor');
  expect(await shows('Live Scan Monitor', 10_000)).toContain('Live Scan Monitor');
  expect(await text()).toContain('90 Sec Duration · Source: BLUETOOTH');
  expect(await pick('scan-patient', 'Adam Smith')).toBe(true);
  await app.session.execute(
    `const area = document.querySelector('#scan-description');
     const set = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
     set.call(area, '  follow-up  ');
     area.dispatchEvent(new Event('input', { bubbles: true }));`,
  );

  // Every upload body as the page sends it, and the overlay's titles as they are written.
  await app.session.execute(
    `const plain = window.fetch;
     window.__uploads = [];
     window.fetch = (input, init) => {
       if (init?.method === 'POST' && String(input).includes('/heart-rate-sessions/patient/')) window.__uploads.push(JSON.parse(init.body));
       return plain(input, init);
     };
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
  const [first, second] = await uploads();
  expect(second).toEqual(first);
  expect(first).toMatchObject({ device_name: 'Velmora ECG', device_model: 'Now', description: 'follow-up', tags: [] });
  expect(first.end_time).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

  const session = standins.cloud.store.collection('sessions').filter().at(-1) as Record<string, unknown>;
  expect(session).toMatchObject({ device_name: 'Velmora ECG', device_model: 'Now', patientId: 2 });
  expect(session.duration as number).toBeGreaterThanOrEqual(90);
  expect(session.duration as number).toBeLessThan(90.5);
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
  expect(Math.abs((session.pulse_avg as number) - annotatedRate)).toBeLessThanOrEqual(2);

  // The score image follows in the background, named by the session id.
  const images = () => standins.cloud.store.collection('reportImages').filter() as unknown as { sessionId: number; imageBase64: string }[];
  const image = (await until(async () => images(), (list) => list.some((i) => i.sessionId === session.id), 20_000)).find((i) => i.sessionId === session.id);
  expect(image?.imageBase64.startsWith(',')).toBe(true);
}, 300_000);

/** Seconds of scanning shown in the status box ("00:21/01:30 min"), or -1 before the scan phase. */
const scanningSeconds = async () => {
  const m = /(\d\d):(\d\d)\/01:30 min/.exec(await text());
  return m && !(await text()).includes('Calibrating…') ? Number(m[1]) * 60 + Number(m[2]) : -1;
};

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
  await bluez.control('DropLink', SENSOR);
  const dropped = Date.now();
  expect(await shows('Scan aborted: Sensor disconnected during scan', 1000)).toContain('Scan aborted: Sensor disconnected during scan');
  expect(Date.now() - dropped).toBeLessThan(1500);
  expect(await shows('No Device Connecteds', 2000)).toContain('No Device Connecteds');
  // The scan would have ended by its limit within about 70 s; nothing is posted meanwhile.
  await new Promise((r) => setTimeout(r, 5000));
  expect(await app.session.execute<number>('return window.__uploads?.length ?? 0;')).toBe(before);

  await connectAndOpenMonitor();
  expect(await press('Start Scan')).toBe(true);
  expect(await until(scanningSeconds, (s) => s >= 3, 60_000)).toBeGreaterThanOrEqual(3);
  expect(await press('Stop Scan')).toBe(true);
  expect(await shows('Scan has been stopped, no results will be submitted', 2000)).toContain('Scan has been stopped, no results will be submitted');
  await new Promise((r) => setTimeout(r, 3000));
  expect(await app.session.execute<number>('return window.__uploads?.length ?? 0;')).toBe(before);
}, 240_000);
