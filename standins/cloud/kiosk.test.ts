// @vitest-environment node
// The kiosk's stand-in records: shared numbers, seeded kiosk answers, an invalid-scan patient, feedback bodies.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startCloud } from './server.mjs';
import { makeEmulatorIdToken } from './emulatorToken.mjs';
import { clinicSeed } from './seeds/clinics.mjs';
import { INVALID_PHONE, KIOSK_PHONE, TWINS_PHONE, withKioskPatients } from './seeds/kiosk.mjs';

const PROJECT = 'demo-velmora';
const NOW = Date.parse('2026-06-15T12:00:00.000Z');
let cloud: Awaited<ReturnType<typeof startCloud>>;

function token(email: string) {
  const at = Math.floor(Date.now() / 1000);
  return makeEmulatorIdToken({ iss: `https://securetoken.google.com/${PROJECT}`, aud: PROJECT, sub: `uid-${email}`, user_id: `uid-${email}`, email, email_verified: true, iat: at, exp: at + 3600 });
}

type Json = Record<string, unknown>;
async function call(method: string, path: string, body?: unknown): Promise<{ status: number; body: Json & Json[] }> {
  const answer = await fetch(cloud.url + path, {
    method,
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token('ann@clinic.test')}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await answer.text();
  return { status: answer.status, body: text ? JSON.parse(text) : null };
}

const scan = { scanDate: '2026-06-15T11:58:30.000Z', rmssd: 40, sdnn: 50, pulseAvg: 62, device_name: 'Velmora ECG', device_model: 'Now', tags: ['Travel'], kioskMode: true };

beforeAll(async () => {
  cloud = await startCloud({ projectId: PROJECT, seed: withKioskPatients(clinicSeed({ now: NOW }), { now: NOW }), now: () => NOW });
});
afterAll(() => cloud.close());

describe('kiosk records', () => {
  it.each([
    [KIOSK_PHONE, ['Maya Chen 1985-04-12', 'Leo Chen 1991-09-03']],
    [TWINS_PHONE, ['Ella Park 2001-06-15', 'Emma Park 2001-06-15']],
    [INVALID_PHONE, ['Noel Static 1970-01-20']],
  ])('%s finds the patients sharing it, without the seeded answer', async (phone, people) => {
    const { status, body } = await call('GET', `/api/patient/by-phone/${phone}/multi?orgId=1`);
    expect(status).toBe(200);
    expect(body.map((p) => `${p.first_name} ${p.last_name} ${String(p.dob).slice(0, 10)}`)).toEqual(people);
    expect(body.every((p) => !('scanAnswer' in p))).toBe(true);
  });

  it('a kiosk upload answers the seeded kiosk fields; without a seed they follow the score', async () => {
    const seeded = (await call('POST', '/api/heart-rate-sessions/patient/61?orgId=1', scan)).body.aiInsights as unknown as Json;
    expect(seeded).toMatchObject({ vyqScore: 72, readinessLevel: 'Caution', readinessColor: 'YELLOW', kioskMessage: 'Steady rhythm today; ease into your training.', biologicalAge: { estimate: '38' } });
    const derived = (await call('POST', '/api/heart-rate-sessions/patient/62?orgId=1', scan)).body.aiInsights as unknown as Json;
    expect(derived).toMatchObject({ readinessLevel: expect.any(String), readinessColor: expect.any(String), kioskMessage: expect.any(String), biologicalAge: { estimate: expect.stringMatching(/^\d+$/) } });
    const plain = (await call('POST', '/api/heart-rate-sessions/patient/62?orgId=1', { ...scan, kioskMode: undefined })).body.aiInsights as unknown as Json;
    expect(plain.kioskMessage).toBeUndefined();
  });

  it('the invalid-scan patient is answered with isValidScan false', async () => {
    const { status, body } = await call('POST', '/api/heart-rate-sessions/patient/65?orgId=1', scan);
    expect(status).toBe(201);
    expect((body.aiInsights as unknown as Json).isValidScan).toBe(false);
  });

  it('feedback bodies are recorded per report', async () => {
    const upload = (await call('POST', '/api/heart-rate-sessions/patient/61?orgId=1', scan)).body;
    expect((await call('POST', `/api/patient/report/${upload.id}/feedback?orgId=1`, { feedback: 1 })).status).toBe(200);
    expect(cloud.store.collection('feedback').filter((f) => f.reportId === upload.id)).toEqual([expect.objectContaining({ body: { feedback: 1 }, organizationId: 1 })]);
  });
});
