// @vitest-environment node
// A Core scan from the real engine (record 100 replayed on a manual clock) uploaded to the
// stand-in, then opened with its four charts: what the report details view receives.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startCloud } from './server.mjs';
import { callAs } from './testCaller';
import { clinicSeed } from './seeds/clinics.mjs';
import { buildScanSubmission } from '../../ui/signal';
import { scanRecord100 } from '../../ui/signal/fixtures';

type Cloud = Awaited<ReturnType<typeof startCloud>>;
let cloud: Cloud;

const call = (method: string, path: string, body?: unknown) => callAs(cloud.url, 'ann@clinic.test', method, path, body);

beforeAll(async () => {
  cloud = await startCloud({ seed: clinicSeed({ now: Date.now() }) });
});
afterAll(() => cloud.close());

describe('a Core scan through the stand-in', () => {
  it('a 600 s scan (beat target out of reach) arrives whole, with charts from its histogram', { timeout: 120_000 }, async () => {
    const result = scanRecord100({ targetBeats: 1_000_000, maxDurationSec: 600 });
    const body = buildScanSubmission({ result, deviceName: 'VLM-0001', deviceModel: 'Core', now: new Date() });
    const upload = await call('POST', '/api/heart-rate-sessions/patient/1?orgId=1', body);
    expect(upload.status).toBe(201);
    const id = upload.body.reports[0].id;
    const details = await call('GET', `/api/heart-rate-sessions/data-analysis/report/${id}?orgId=1`);
    expect(details.body.device_model).toBe('Core');
    expect(details.body.ecg_waveform.samples.length).toBeGreaterThanOrEqual(599 * 250);
    expect(Math.ceil(details.body.ecg_waveform.samples.length / 250)).toBe(600);
    const scatter = await call('GET', `/api/heart-rate-sessions/${id}/scatter`);
    const counts: number[] = details.body.rr_histogram.counts;
    expect(scatter.body.scatter).toHaveLength(counts.reduce((s, c) => s + c, 0) - 1);
    for (const kind of ['meridian', 'nervous-system-spectrum', 'psycho-state-index']) expect((await call('GET', `/api/heart-rate-sessions/${id}/${kind}`)).status).toBe(200);
    const chartRequests = cloud.log.filter((e: { path: string }) => /^\/api\/heart-rate-sessions\/\d+\/[a-z-]+$/.test(e.path));
    expect(chartRequests).toHaveLength(4);
    expect(chartRequests.every((e: { query?: Record<string, unknown> }) => !('orgId' in (e.query ?? {})))).toBe(true);
  });
});
