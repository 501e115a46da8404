// `submitScan` in Chromium against the cloud stand-in: the session answer comes first, and the
// score picture follows as its own request even while that route takes 2 s.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { DEFAULT_ORIGINS, startCloud, type Cloud } from '../../../standins/cloud/server.mjs';
import { callerToken } from '../../../standins/cloud/testCaller';
import { clinicSeed } from '../../../standins/cloud/seeds/clinics.mjs';
import { until } from '../../lib/velmora';
import { recordPages } from './recordPages';

const pages = recordPages();
let cloud: Cloud;

beforeAll(async () => {
  cloud = await startCloud({ projectId: 'demo-velmora', seed: clinicSeed(), origins: [...DEFAULT_ORIGINS, new URL(pages.url).origin] });
});
afterAll(async () => {
  await cloud?.close();
});

/** Width and height from a PNG's IHDR chunk; throws unless the bytes are a PNG. */
function pngSize(bytes: Buffer): { width: number; height: number } {
  if (!bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) || bytes.toString('latin1', 12, 16) !== 'IHDR') throw new Error('not a PNG');
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

const SCAN = {
  scanDate: '2026-06-15T11:58:30.000Z',
  end_time: '2026-06-15T12:00:00.000Z',
  duration: 90,
  pulseAvg: 64,
  rmssd: 55.2,
  sdnn: 61,
  device_name: 'VYQ Now 07',
  device_model: 'Now',
  tags: [],
};

describe('submitScan in Chromium', () => {
  it('answers before the delayed image upload, which posts an 800 × 1400 PNG after ","', async () => {
    cloud.faults.add({ method: 'POST', path: '/api/auth/upload-report-image', delayMs: 2000, times: 1 });
    const page = await pages.browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.goto(`${pages.url}?scene=pull`);
    await page.waitForFunction(() => typeof (window as unknown as { __submitScan?: unknown }).__submitScan === 'function');

    await page.evaluate(
      ([base, token, scan]) => (window as unknown as { __submitScan: (b: string, t: string, s: unknown) => Promise<void> }).__submitScan(base as string, token as string, scan),
      [cloud.url, callerToken('ann@clinic.test'), SCAN] as const,
    );
    const events = () => page.evaluate(() => (window as unknown as { __scanEvents: string[] }).__scanEvents);
    const session = cloud.store.collection('sessions').filter().at(-1)!;
    expect((await events()).slice(0, 2)).toEqual(['POST /heart-rate-sessions/patient/2 sent', 'POST /heart-rate-sessions/patient/2 answered 201']);

    // The picture is posted in the background: the scan's answer comes first, its own answer 2 s later.
    const all = await until(events, (list) => list.includes('POST /auth/upload-report-image answered 200'), 20_000);
    expect(all.filter((e) => e.includes('upload-report-image') || e.startsWith('submitScan'))).toEqual(
      expect.arrayContaining(['POST /auth/upload-report-image sent', `submitScan answered ${session.id}`, 'POST /auth/upload-report-image answered 200']),
    );
    expect(all.indexOf(`submitScan answered ${session.id}`)).toBeLessThan(all.indexOf('POST /auth/upload-report-image answered 200'));
    const images = cloud.store.collection('reportImages').filter() as unknown as { sessionId: number; imageBase64: string }[];
    expect(images).toHaveLength(1);
    expect(images[0].sessionId).toBe(session.id);
    const text = images[0].imageBase64;
    expect(text.startsWith(',')).toBe(true);
    expect(pngSize(Buffer.from(text.slice(1), 'base64'))).toEqual({ width: 800, height: 1400 });
    const upload = cloud.log.find((e) => e.path === '/api/auth/upload-report-image' && e.method === 'POST');
    expect(upload).toMatchObject({ query: { orgId: '1' }, fault: 'delay' });
    await page.close();
  });
});
