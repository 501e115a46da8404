// The kiosk in the real window: signed in, the mock sensor streaming MIT-BIH record 100 connected,
// kiosk mode entered from the navigation, and one patient's whole self-service visit.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { clinicSeed } from '../../standins/cloud/seeds/clinics.mjs';
import { KIOSK_PHONE, withKioskPatients } from '../../standins/cloud/seeds/kiosk.mjs';
import type { Standins } from '../lib/standins';
import { until, type Velmora } from '../lib/velmora';
import { pageTools } from './pageTools';
import { startScanRig, type ScanRig } from './scanRig';

const MAYA = 61;

let rig: ScanRig | undefined;
let standins: Standins;
let app: Velmora;

const { text, path, shows, press } = pageTools(() => app);
const lookups = () => standins.cloud.log.filter((e) => e.method === 'GET' && e.path.startsWith('/api/patient/by-phone/'));

beforeAll(async () => {
  const now = Date.now();
  // A zone west of UTC: the birthday is a calendar day, not an instant.
  rig = await startScanRig({ seed: withKioskPatients(clinicSeed({ now }), { now }), timeZone: 'America/Los_Angeles' });
  ({ standins, app } = rig);
}, 120_000);

afterAll(async () => {
  await rig?.stop();
});

test('a patient looks up by phone, picks their birthday, scans 90 s and answers the feedback question', async () => {
  // A restored session's first identity state can take about 30 s.
  expect(await shows('Velmora ECG', 90_000)).toContain('Velmora ECG');
  expect(await until(() => press('Connect', 'Velmora ECG'), (ok) => ok, 10_000)).toBe(true);
  expect(await shows('Disconnect', 20_000)).toContain('Disconnect');
  expect(await press('Kiosk Mode')).toBe(true);
  expect(await until(path, (p) => p === '/kiosk', 10_000)).toBe('/kiosk');
  expect(await shows('Your Readiness in Seconds', 10_000)).toContain('A 90-second scan that tells you exactly how ready your body is today.');

  // Every tone the page schedules, relative to the context's clock, set before the scan.
  await app.session.execute(
    `window.__tones = [];
     class FakeParam { setValueAtTime() {} linearRampToValueAtTime() {} exponentialRampToValueAtTime() {} }
     window.AudioContext = class {
       constructor() { this.currentTime = 7; this.destination = {}; }
       createGain() { return { gain: new FakeParam(), connect() {} }; }
       createOscillator() {
         const tone = {};
         const ctx = this;
         return {
           type: '', connect() {},
           frequency: { setValueAtTime(hz) { tone.hz = hz; } },
           start(t) { tone.at = Math.round((t - ctx.currentTime) * 1000) / 1000; window.__tones.push(tone); },
           stop() {},
         };
       }
     };`,
  );

  expect(await press('Get My Score')).toBe(true);
  expect(await shows('Enter Your Mobile Number', 10_000)).toContain('Your number is never shared or stored publicly.');
  await app.session.type('#kiosk-phone', KIOSK_PHONE.slice(0, 9));
  await app.session.type('#kiosk-phone', KIOSK_PHONE.slice(9));
  // Looked up once, at the tenth digit, for the current clinic; the birthday decides between two.
  expect(await shows('Confirm Your Date of Birth', 15_000)).toContain('We use this to securely match your scan to your profile.');
  expect(lookups().map((e) => [e.path, e.query])).toEqual([[`/api/patient/by-phone/${KIOSK_PHONE}/multi`, { orgId: '1' }]]);
  // Typed as a user types into the date field, once the dialog's opening has let it take the focus.
  const typed = () => app.session.type('#kiosk-dob-verify', '04/12/1985').then(() => true, () => false);
  expect(await until(typed, (ok) => ok, 10_000)).toBe(true);
  expect(await press('Confirm')).toBe(true);
  expect(await shows('Anything to Note?', 10_000)).toContain('Maya Chen');

  expect(await press('High Stress')).toBe(true);
  expect(await press('Travel')).toBe(true);
  expect(await press('Start Scan')).toBe(true);
  expect(await shows('Place your thumbs on the device now', 5000)).toContain('Get Ready');
  expect(await shows('seconds remaining', 60_000)).toContain('Cancel Scan');
  expect(await text()).not.toContain('Staff Exit');

  // Calibration and 90 s of scanning, then the upload and the result.
  expect(await shows('Does this match how you feel today?', 180_000)).toContain('Hi, Maya');
  const upload = standins.cloud.log.filter((e) => e.method === 'POST' && e.path === `/api/heart-rate-sessions/patient/${MAYA}`);
  expect(upload).toHaveLength(1);
  expect(upload[0].query).toEqual({ orgId: '1' });
  const body = upload[0].body as Record<string, unknown>;
  expect(body).toMatchObject({ device_name: 'Velmora ECG', device_model: 'Now', kioskMode: true, tags: ['High Stress', 'Travel'] });
  expect('description' in body).toBe(false);
  const session = standins.cloud.store.collection('sessions').filter((s) => s.patientId === MAYA).at(-1) as Record<string, unknown>;
  expect(session).toMatchObject({ mode: 'kiosk', device_model: 'Now' });
  // Ends at the first 100 ms tick past 90 s; a loaded machine may run that tick late.
  expect(session.duration as number).toBeGreaterThanOrEqual(90);
  expect(session.duration as number).toBeLessThan(95);

  const result = await text();
  expect(result).toContain('Velmora Score™');
  expect(await app.session.execute('return document.querySelector("[data-testid=kiosk-score]").textContent;')).toBe('72');
  expect(result).toContain('Caution');
  expect(result).toContain('Steady rhythm today; ease into your training.');
  expect(result).toContain('Biological Age 38 yrs');
  expect(await app.session.execute('return window.__tones;')).toEqual([
    { hz: 523.25, at: 0 },
    { hz: 659.25, at: 0.18 },
    { hz: 783.99, at: 0.36 },
    { hz: 1046.5, at: 0.54 },
  ]);

  expect(await press('Somewhat')).toBe(true);
  expect(await shows('Your Response', 5000)).toContain('Good insight, your body may be adapting.');
  expect(await press('Submit')).toBe(true);
  const feedback = await until(
    async () => standins.cloud.store.collection('feedback').filter(),
    (list) => list.length > 0,
    10_000,
  );
  const report = standins.cloud.store.collection('reports').filter((r) => r.sessionId === session.id)[0];
  expect(feedback).toEqual([expect.objectContaining({ reportId: report.id, body: { feedback: 1 } })]);
  expect(await shows('Your Readiness in Seconds', 5000)).toContain('Get My Score');
  expect(await path()).toBe('/kiosk');
}, 360_000);
