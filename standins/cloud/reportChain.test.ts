// @vitest-environment node
// A Core scan from the real engine (record 100 replayed on a manual clock) uploaded to the
// stand-in, then opened with its four charts: what the report details view receives.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startCloud } from './server.mjs';
import { callAs } from './testCaller';
import { clinicSeed } from './seeds/clinics.mjs';
import { buildScanSubmission, RozevAzuriro, type FinalScanResult } from '../../ui/acquisition';
import { ManualClock } from '../../ui/acquisition/engine/clock';
import { loadRecord100 } from '../../ui/acquisition/fixtures/record100';
import { Replay } from '../../ui/acquisition/testing/synthetic';

type Cloud = Awaited<ReturnType<typeof startCloud>>;
let cloud: Cloud;

const call = (method: string, path: string, body?: unknown) => callAs(cloud.url, 'ann@clinic.test', method, path, body);

/** The engine over a stretch of record 100 until it finishes (or `limitSec` passes). */
function scan(options: { targetBeats?: number; maxDurationSec: number }, startSec = 0): FinalScanResult {
  const record = loadRecord100();
  let at = startSec * record.sampleRateHz;
  const clock = new ManualClock();
  const results: FinalScanResult[] = [];
  const engine = new RozevAzuriro({ clock: clock.now, onResult: (r) => results.push(r), ...options }, { warn: () => undefined, info: () => undefined });
  const replay = new Replay(engine, clock, (n) => {
    const out = Array.from(record.samples.subarray(at, at + n));
    at += n;
    return out;
  });
  engine.start();
  replay.step();
  engine.markConnected();
  replay.run(options.maxDurationSec + 120);
  if (!results[0]) throw new Error('the scan did not finish');
  return results[0];
}

beforeAll(async () => {
  cloud = await startCloud({ seed: clinicSeed({ now: Date.now() }) });
});
afterAll(() => cloud.close());

describe('a Core scan through the stand-in', () => {
  it('a 600 s scan (beat target out of reach) arrives whole, with charts from its histogram', { timeout: 120_000 }, async () => {
    const result = scan({ targetBeats: 1_000_000, maxDurationSec: 600 });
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
