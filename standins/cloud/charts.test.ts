// @vitest-environment node
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startCloud } from './server.mjs';
import { callAs } from './testCaller';
import { clinicSeed } from './seeds/clinics.mjs';

type Cloud = Awaited<ReturnType<typeof startCloud>>;
let cloud: Cloud;

const PROJECT = 'demo-velmora';
const NOW = Date.parse('2026-06-15T12:00:00.000Z');

const call = (method: string, path: string, body?: unknown, email = 'ann@clinic.test') => callAs(cloud.url, email, method, path, body);

let reportId = 0;

beforeAll(async () => {
  cloud = await startCloud({ projectId: PROJECT, seed: clinicSeed({ now: NOW }), now: () => NOW });
  const upload = await call('POST', '/api/heart-rate-sessions/patient/1?orgId=1', {
    scanDate: '2026-06-15T11:00:00.000Z',
    device_model: 'Core',
    duration: 300,
    sdnn: 50,
    rrnn: 800,
    vlfPercent: 20,
    lfPercent: 40,
    hfPercent: 40,
    rrHistogram: { binEdges: [760, 800, 840, 880], counts: [3, 5, 2] },
  });
  expect(upload.status).toBe(201);
  reportId = upload.body.reports[0].id;
});
afterAll(() => cloud.close());

const KINDS = ['scatter', 'meridian', 'nervous-system-spectrum', 'psycho-state-index'];

describe('chart routes', () => {
  it.each(KINDS)('%s is for members of the session\'s clinic only', async (kind) => {
    expect((await call('GET', `/api/heart-rate-sessions/${reportId}/${kind}`)).status).toBe(200);
    expect((await call('GET', `/api/heart-rate-sessions/${reportId}/${kind}`, undefined, 'dan@hill.test')).status).toBe(403);
    expect((await call('GET', `/api/heart-rate-sessions/99999/${kind}`)).status).toBe(404);
  });

  it('pairs the histogram\'s intervals in seconds', async () => {
    const { body } = await call('GET', `/api/heart-rate-sessions/${reportId}/scatter`);
    expect(body.scatter).toHaveLength(9);
    for (const p of body.scatter) {
      expect([0.78, 0.82, 0.86]).toContain(p.x);
      expect([0.78, 0.82, 0.86]).toContain(p.y);
    }
    for (let i = 1; i < body.scatter.length; i++) expect(body.scatter[i].x).toBe(body.scatter[i - 1].y);
    expect(body.vegetativeIndex).toBe(0.5);
  });

  it('answers the spectrum in five bands summing to 100 and the same every time', async () => {
    const first = await call('GET', `/api/heart-rate-sessions/${reportId}/nervous-system-spectrum`);
    const again = await call('GET', `/api/heart-rate-sessions/${reportId}/nervous-system-spectrum`);
    expect(first.body).toEqual(again.body);
    expect(first.body.spectrum.map((b: { name: string }) => b.name)).toEqual(['Delta', 'Theta', 'Alpha', 'Beta', 'Gamma']);
    expect(first.body.spectrum.reduce((s: number, b: { percent: number }) => s + b.percent, 0)).toBe(100);
  });

  it('answers meridians and elements, and the psycho state with its index', async () => {
    const meridian = await call('GET', `/api/heart-rate-sessions/${reportId}/meridian`);
    expect(Object.keys(meridian.body.meridians)).toHaveLength(12);
    expect(Object.keys(meridian.body.elements).sort()).toEqual(['EARTH', 'FIRE', 'METAL', 'WATER', 'WOOD']);
    const psycho = await call('GET', `/api/heart-rate-sessions/${reportId}/psycho-state-index`);
    expect(psycho.body.psychoEmotionalIndex).toBeGreaterThanOrEqual(0);
    expect(psycho.body.heatmap.some((c: { value: number | null }) => c.value === null)).toBe(true);
  });
});
