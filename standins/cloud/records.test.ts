// @vitest-environment node
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startCloud } from './server.mjs';
import { makeEmulatorIdToken } from './emulatorToken.mjs';
import { clinicSeed } from './seeds/clinics.mjs';

type Cloud = Awaited<ReturnType<typeof startCloud>>;
let cloud: Cloud;

const PROJECT = 'demo-velmora';
const NOW = Date.parse('2026-06-15T12:00:00.000Z');
const DAY = 86_400_000;
const seed = clinicSeed({ now: NOW });

function token(email: string) {
  const at = Math.floor(Date.now() / 1000);
  return makeEmulatorIdToken({
    iss: `https://securetoken.google.com/${PROJECT}`,
    aud: PROJECT,
    sub: `uid-${email}`,
    user_id: `uid-${email}`,
    email,
    email_verified: true,
    iat: at,
    exp: at + 3600,
  });
}

type Json = Record<string, unknown>;
interface Answer {
  status: number;
  /** An object or a list of objects, depending on the route. */
  body: Json & Json[];
}

async function call(method: string, path: string, body?: unknown, email = 'ann@clinic.test'): Promise<Answer> {
  const answer = await fetch(cloud.url + path, {
    method,
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token(email)}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await answer.text();
  return { status: answer.status, body: text ? JSON.parse(text) : null };
}

const page = async (query: string) => (await call('GET', `/v2/reports?organizationId=1&${query}`)).body as unknown as { items: { id: number; vyq_score: number | null; created_at: string; patient: { first_name: string; last_name: string } | null; user_id: number }[]; total: number; moreRemaining: boolean };

beforeAll(async () => {
  cloud = await startCloud({ projectId: PROJECT, seed, now: () => NOW });
});
afterEach(() => {
  cloud.store.reset(seed);
  cloud.log.length = 0;
});
afterAll(() => cloud.close());

describe('members only', () => {
  it.each([
    ['GET', '/api/patient/all-org?orgId=1'],
    ['GET', '/api/heart-rate-sessions/patient/2?orgId=1'],
    ['GET', '/api/heart-rate-sessions/data-analysis/report/1?orgId=1'],
    ['GET', '/v2/reports?organizationId=1'],
    ['GET', '/v2/reports/filters?organizationId=1'],
    ['POST', '/api/auth/send-pdf-report/1?orgId=1'],
  ])('%s %s is 403 for another clinic', async (method, path) => {
    expect((await call(method, path, method === 'POST' ? { recipientType: 'patient' } : undefined, 'dan@hill.test')).status).toBe(403);
  });

  it("another clinic's patient is not found", async () => {
    expect((await call('PUT', '/api/patient/41?orgId=1', { firstName: 'a', lastName: 'b', gender: 'male', dob: null })).status).toBe(404);
    expect((await call('DELETE', '/api/patient/41?orgId=1')).status).toBe(404);
  });
});

describe('patients', () => {
  it('lists the clinic, creates from the camelCase body and finds by phone', async () => {
    const all = await call('GET', '/api/patient/all-org?orgId=1');
    expect(all.body).toHaveLength(40);
    const created = await call('POST', '/api/patient/create?orgId=1', {
      firstName: 'Zed',
      lastName: 'Quill',
      gender: 'female',
      dob: '1990-05-01T00:00:00.000Z',
      mrn: ' A-17 ',
      phone: '5551234567',
      email: 'x@y.org',
    });
    expect(created).toMatchObject({
      status: 201,
      body: { first_name: 'Zed', last_name: 'Quill', gender: 'F', dob: '1990-05-01T00:00:00.000Z', mrn: ' A-17 ', phone: '5551234567', email: 'x@y.org', created_at: new Date(NOW).toISOString() },
    });
    const found = await call('GET', '/api/patient/by-phone/555-123-4567/multi?orgId=1');
    expect(found.body.map((p) => p.id)).toEqual([created.body.id]);
    expect((await call('DELETE', `/api/patient/${created.body.id}?orgId=1`)).body).toEqual({ success: true });
    expect((await call('GET', '/api/patient/all-org?orgId=1')).body).toHaveLength(40);
  });

  it('refuses a body without names', async () => {
    expect((await call('POST', '/api/patient/create?orgId=1', { firstName: '', lastName: 'X', gender: 'male' })).status).toBe(400);
  });
});

describe('sessions', () => {
  it('a patient comes with the reports, newest first', async () => {
    const answer = await call('GET', '/api/heart-rate-sessions/patient/2?orgId=1');
    expect(answer.body).toMatchObject({ id: 2, first_name: 'Adam', last_name: 'Smith' });
    const reports = answer.body.reports as unknown as { vyq_score: unknown; ai_analysis: string }[];
    expect(reports.map((r) => r.vyq_score)).toEqual([80, 50, 49, null, 95]);
    expect(JSON.parse(reports[3].ai_analysis).vyqScore).toBe('72');
  });

  it('an upload becomes a snake_case session with one scored report', async () => {
    const upload = await call('POST', '/api/heart-rate-sessions/patient/3?orgId=1', {
      scanDate: '2026-06-15T11:58:30.000Z',
      end_time: '2026-06-15T12:00:00.000Z',
      duration: 90,
      pulseAvg: 64,
      rmssd: 55.2,
      sdnn: 61,
      rrMin: 700,
      device_name: 'VYQ Now 07',
      device_model: 'Core',
      ecgWaveform: { sampleRateHz: 250, unit: 'raw', samples: [1, 2] },
      rrHistogram: { binEdges: [700, 750], counts: [3] },
      tags: [],
      kioskMode: true,
    });
    expect(upload.status).toBe(201);
    expect(upload.body).toMatchObject({ start_time: '2026-06-15T11:58:30.000Z', device_model: 'Core', mode: 'kiosk', pulse_avg: 64, rmssd: 55.2, rr_min: 700 });
    const insights = upload.body.aiInsights as unknown as { vyqScore: number };
    expect(insights.vyqScore).toEqual(expect.any(Number));
    const reports = upload.body.reports as unknown as { id: number; vyq_score: number; ai_analysis: string }[];
    expect(reports).toHaveLength(1);
    expect(reports[0].vyq_score).toBe(insights.vyqScore);
    expect(JSON.parse(reports[0].ai_analysis).vyqScore).toBe(insights.vyqScore);
    // The monitor opens the upload by the session id.
    const details = await call('GET', `/api/heart-rate-sessions/data-analysis/report/${upload.body.id}?orgId=1`);
    expect((details.body.reports as unknown as { id: number }[])[0].id).toBe(reports[0].id);
  });

  it.each([
    [{ device_model: 'Now' }, 'now'],
    [{ device_model: 'Core' }, 'core'],
  ])('mode from %j is %s', async (fields, mode) => {
    const upload = await call('POST', '/api/heart-rate-sessions/patient/3?orgId=1', { scanDate: '2026-06-15T11:58:30.000Z', ...fields });
    expect(upload.body.mode).toBe(mode);
  });

  const scan = { scanDate: '2026-06-15T11:58:30.000Z', end_time: '2026-06-15T12:00:00.000Z', vlfPercent: 40.4, lfPercent: 30.2, hfPercent: 29.4, cv: 5.1, ti: 3.25, ecgWaveform: { sampleRateHz: 250, unit: 'raw', samples: [1, 2] } };

  it.each<[string, Json]>([
    ['a snake_case name', { pulse_avg: 70 }],
    ['an unknown name', { heartRate: 70 }],
    ['a date without milliseconds', { scanDate: '2026-06-15T11:58:30Z' }],
    ['a local date text', { scanDate: '6/15/2026, 11:58:30 AM' }],
    ['an end time that is a number', { end_time: 1781524800000 }],
    ['samples as an indexed object', { ecgWaveform: { sampleRateHz: 250, unit: 'raw', samples: { 0: 1, 1: 2 } } }],
  ])('an upload with %s is refused with 400', async (_name, change) => {
    const before = cloud.store.collection('sessions').filter().length;
    const upload = await call('POST', '/api/heart-rate-sessions/patient/3?orgId=1', { ...scan, ...change });
    expect(upload.status).toBe(400);
    expect(cloud.store.collection('sessions').filter()).toHaveLength(before);
  });

  it('the analysis carries the health index metrics; one seeded patient has no ti', async () => {
    const patients = (await call('GET', '/api/patient/all-org?orgId=1')).body as unknown as { id: number; first_name: string; last_name: string }[];
    const bianca = patients.find((p) => p.first_name === 'Bianca' && p.last_name === 'Ferrari');
    const metricsOf = async (id: number) =>
      ((await call('POST', `/api/heart-rate-sessions/patient/${id}?orgId=1`, scan)).body.aiInsights as unknown as { metrics: Json }).metrics;
    expect(await metricsOf(3)).toMatchObject({ vlf_percent: 40.4, lf_percent: 30.2, hf_percent: 29.4, cv: 5.1, ti: 3.25 });
    const without = await metricsOf(bianca!.id);
    expect(without).toMatchObject({ vlf_percent: 40.4, cv: 5.1 });
    expect(without).not.toHaveProperty('ti');
  });

  it('keeps the score image of a session', async () => {
    expect((await call('POST', '/api/auth/upload-report-image?orgId=1', { imageBase64: ',iVBOR', id: 7 })).status).toBe(200);
    expect(cloud.store.collection('reportImages').filter()).toMatchObject([{ sessionId: 7, imageBase64: ',iVBOR' }]);
  });
});

describe('report list', () => {
  it('pages with total and moreRemaining', async () => {
    const first = await page('limit=25');
    expect(first).toMatchObject({ total: 150, moreRemaining: true });
    expect(first.items).toHaveLength(25);
    const last = await page('limit=25&offset=125');
    expect(last.items).toHaveLength(25);
    expect(last.moreRemaining).toBe(false);
    expect((await page('')).items).toHaveLength(32);
  });

  it.each<[string, (a: { vyq_score: number | null; created_at: string; patient: { first_name: string; last_name: string } | null }, b: typeof a) => boolean]>([
    ['recent', (a, b) => a.created_at >= b.created_at],
    ['oldest', (a, b) => a.created_at <= b.created_at],
    ['score_low', (a, b) => b.vyq_score === null || (a.vyq_score !== null && a.vyq_score <= b.vyq_score)],
    ['score_high', (a, b) => b.vyq_score === null || (a.vyq_score !== null && a.vyq_score >= b.vyq_score)],
    ['patient_az', (a, b) => `${a.patient?.first_name} ${a.patient?.last_name}`.trim().localeCompare(`${b.patient?.first_name} ${b.patient?.last_name}`.trim(), 'en', { sensitivity: 'base' }) <= 0],
    ['patient_za', (a, b) => `${a.patient?.first_name} ${a.patient?.last_name}`.trim().localeCompare(`${b.patient?.first_name} ${b.patient?.last_name}`.trim(), 'en', { sensitivity: 'base' }) >= 0],
  ])('sort %s', async (sort, inOrder) => {
    const { items } = await page(`limit=100&sort=${sort}`);
    for (let i = 1; i < items.length; i++) expect(inOrder(items[i - 1], items[i])).toBe(true);
  });

  it('searches by name, filters by patient, clinician, mine and range', async () => {
    const ada = await page('search=ada&limit=100');
    expect(ada.total).toBeGreaterThan(0);
    expect(ada.items.every((r) => `${r.patient?.first_name} ${r.patient?.last_name}`.toLowerCase().includes('ada'))).toBe(true);
    expect((await page('patientId=2')).total).toBe(5);
    const mine = await page('mine=true&limit=100');
    expect(mine.items.every((r) => r.user_id === 1)).toBe(true);
    expect((await page('clinicianId=1')).total).toBe(mine.total);
    const from = new Date(NOW - 10 * DAY).toISOString();
    const ranged = await page(`patientId=2&from=${from}&to=${new Date(NOW).toISOString()}`);
    expect(ranged.items.map((r) => r.vyq_score)).toEqual([80, 50, 49]);
  });

  it('caps every page when the test cap is set', async () => {
    cloud.store.seed({ config: [{ id: 1, reportsPageCap: 2 }] });
    expect(await page('limit=32')).toMatchObject({ total: 150, moreRemaining: true, items: [{}, {}] });
  });

  it('every report of the clinic lies within the 90 days before now', async () => {
    const { items } = await page('limit=100&sort=oldest');
    expect(Date.parse(items[0].created_at)).toBeGreaterThanOrEqual(NOW - 90 * DAY);
    const newest = (await page('limit=1')).items[0];
    expect(Date.parse(newest.created_at)).toBeLessThanOrEqual(NOW);
  });

  it('filters list the patients and the clinicians of the clinic', async () => {
    const { body } = await call('GET', '/v2/reports/filters?organizationId=1');
    expect((body.patients as unknown as unknown[]).length).toBe(40);
    expect(body.clinicians).toEqual([
      { id: 1, full_name: 'Ann Lee' },
      { id: 2, full_name: 'Ben Ortiz' },
      { id: 3, full_name: 'Cara Jones' },
    ]);
  });
});

describe('send the PDF', () => {
  it('to the patient on file, else 400; to a patient or a clinician at the given address', async () => {
    const withEmail = await call('POST', '/api/auth/send-pdf-report/1?orgId=1', { recipientType: 'patient' });
    expect(withEmail).toMatchObject({ status: 200, body: { sentTo: 'adam.smith@mail.test' } });
    const noEmail = seed.reports.find((r) => r.patientId === 6);
    expect(noEmail).toBeDefined();
    expect((await call('POST', `/api/auth/send-pdf-report/${noEmail?.id}?orgId=1`, { recipientType: 'patient' })).status).toBe(400);
    expect((await call('POST', `/api/auth/send-pdf-report/${noEmail?.id}?orgId=1`, { recipientType: 'patient', email: 'colin' })).status).toBe(400);
    expect((await call('POST', `/api/auth/send-pdf-report/${noEmail?.id}?orgId=1`, { recipientType: 'patient', email: ' colin@home.test ' })).body).toMatchObject({ sentTo: 'colin@home.test' });
    expect((await call('POST', '/api/auth/send-pdf-report/1?orgId=1', { recipientType: 'clinician', email: ' doc@clinic.org ' })).body).toMatchObject({ sentTo: 'doc@clinic.org' });
    expect(cloud.store.collection('outbox').filter()).toMatchObject([
      { reportId: 1, recipientType: 'patient', to: 'adam.smith@mail.test' },
      { reportId: noEmail?.id, recipientType: 'patient', to: 'colin@home.test' },
      { reportId: 1, recipientType: 'clinician', to: 'doc@clinic.org' },
    ]);
  });
});
