// @vitest-environment node
// The record services against the cloud stand-in over real HTTP: both sides agree on paths,
// queries and bodies.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startCloud } from '../../standins/cloud/server.mjs';
import { makeEmulatorIdToken } from '../../standins/cloud/emulatorToken.mjs';
import { clinicSeed } from '../../standins/cloud/seeds/clinics.mjs';
import { createApiClient, type ApiIdentity } from '../frame/api/apiClient';
import { buildPatient, emptyPatient } from '../frame/domain';
import { createPatientService } from './patients/patientService';
import { phoneEntry } from './patients/patientBody';
import { createReportService } from './reports/reportService';
import type { ScanSubmission } from '../signal';

type Cloud = Awaited<ReturnType<typeof startCloud>>;
let cloud: Cloud;
const NOW = Date.now();
const seed = clinicSeed({ now: NOW });
const uploads: unknown[] = [];

const identity: ApiIdentity = {
  ready: async () => undefined,
  hasUser: () => true,
  signOut: async () => undefined,
  freshIdToken: async () => {
    const at = Math.floor(Date.now() / 1000);
    return makeEmulatorIdToken({ iss: 'https://securetoken.google.com/demo-velmora', aud: 'demo-velmora', sub: 'uid-ann', user_id: 'uid-ann', email: 'ann@clinic.test', email_verified: true, iat: at, exp: at + 3600 });
  },
};

let patients: ReturnType<typeof createPatientService>;
let reports: ReturnType<typeof createReportService>;
const zone = process.env.TZ;

beforeAll(async () => {
  cloud = await startCloud({ seed });
  const v1 = createApiClient({ base: `${cloud.url}/api`, identity });
  const v2 = createApiClient({ base: `${cloud.url}/v2`, identity });
  patients = createPatientService(v1);
  reports = createReportService(v1, v2, async (session) => void uploads.push(session));
});
afterEach(() => {
  cloud.store.reset(seed);
  cloud.log.length = 0;
  process.env.TZ = zone;
});
afterAll(() => cloud.close());

describe('patients on the stand-in', () => {
  it('lists the clinic and sends the body as typed', async () => {
    expect(await patients.getAllPatients(1)).toHaveLength(40);
    const entry = { ...emptyPatient(), first_name: 'Zed', last_name: 'Quill', dob: new Date(1990, 4, 1), phone: phoneEntry('(555) 123-4567 ext 89'), mrn: ' A-17 ', email: ' x@y.org ' };
    const created = await patients.createPatient(entry, 1);
    expect(cloud.log.at(-1)?.body).toEqual({ firstName: 'Zed', lastName: 'Quill', gender: 'male', dob: '1990-05-01T00:00:00.000Z', mrn: ' A-17 ', phone: '5551234567', email: 'x@y.org' });
    expect(created).toMatchObject({ first_name: 'Zed', mrn: ' A-17 ', phone: '5551234567' });
    expect(await patients.getPatientsByPhone('555-123-4567', 1)).toHaveLength(1);
  });

  it.each(['Asia/Tokyo', 'America/Los_Angeles'])('a birth date saved five times in %s stays 1 May 1990', async (tz) => {
    process.env.TZ = tz;
    let patient = buildPatient(seed.patients[0]);
    for (let i = 0; i < 5; i++) patient = await patients.updatePatient(patient, 1);
    const stored = cloud.store.collection<{ dob: string }>('patients').get(1);
    expect(stored?.dob).toBe('1990-05-01T00:00:00.000Z');
    expect(patient.dob?.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' })).toBe('May 1, 1990');
  });

  it('by id answers the patient with the reports, unchanged', async () => {
    const answer = await patients.getPatientById(2, 1);
    expect(answer).toMatchObject({ id: 2, first_name: 'Adam' });
    expect(answer.reports).toHaveLength(5);
  });

  it('another clinic is refused', async () => {
    await expect(patients.getAllPatients(2)).rejects.toMatchObject({ status: 403 });
  });
});

describe('reports on the stand-in', () => {
  it('pages, filters and picks', async () => {
    const first = await reports.getReportsPage({ limit: 25, offset: 0, mine: false }, 1);
    expect(first).toMatchObject({ total: 150, moreRemaining: true });
    expect(first.items).toHaveLength(25);
    const ada = await reports.getReportsPage({ limit: 100, search: 'ada' }, 1);
    expect(ada.items.every((r) => `${r.patient?.first_name} ${r.patient?.last_name}`.toLowerCase().includes('ada'))).toBe(true);
    expect((await reports.getReportFilters(1)).clinicians.map((c) => c.full_name)).toEqual(['Ann Lee', 'Ben Ortiz', 'Cara Jones']);
    const report = await reports.getReportById(3, 1);
    expect(report.id).toBe(3);
    expect(report.heart_rate_session?.reports?.[0].id).toBe(3);
  });

  it('an upload answers with the session and starts the image with it', async () => {
    const submission = { scanDate: new Date(NOW - 90_000).toISOString(), end_time: new Date(NOW).toISOString(), rmssd: 40, sdnn: 50, pulseAvg: 66, device_name: 'VYQ Now 07', device_model: 'Now', tags: [] } as unknown as ScanSubmission;
    const session = await reports.submitScan(3, submission, 1);
    expect(session).toMatchObject({ mode: 'now', start_time: submission.scanDate, aiInsights: { vyqScore: expect.any(Number) } });
    expect(uploads.at(-1)).toBe(session);
    const opened = await reports.getReportById(session.id ?? 0, 1);
    expect(opened.vyq_score).toBe((session.aiInsights as { vyqScore: number }).vyqScore);
  });

  it('sends the PDF: the patient on file, a 400 without one', async () => {
    expect(await reports.sendPdfReportByEmail(1, 1, { recipientType: 'patient' })).toMatchObject({ sentTo: 'adam.smith@mail.test' });
    const noEmail = seed.reports.find((r) => r.patientId === 6);
    await expect(reports.sendPdfReportByEmail(Number(noEmail?.id), 1, { recipientType: 'patient' })).rejects.toMatchObject({ status: 400 });
  });
});
