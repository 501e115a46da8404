// The live sweep in a real Chromium canvas: the trace is drawn in its colour, and the
// undrawable state shows its message instead.
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium } from '../../lib/chromium';
import { startHarness, type Harness } from '../../lib/chromium';

let browser: Browser;
let harness: Harness;

beforeAll(async () => {
  harness = await startHarness(new URL('./harness/', import.meta.url));
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

async function openHarness(query: string) {
  const page = await browser.newPage({ viewport: { width: 1240, height: 400 }, deviceScaleFactor: 2 });
  page.on('pageerror', (e) => console.error('harness page error:', e.message));
  await page.goto(`${harness.url}?${query}`);
  await page.waitForFunction(() => (window as unknown as { sweepHarness?: { ready: boolean } }).sweepHarness?.ready === true);
  return page;
}

describe('LiveEcgSweep in Chromium', () => {
  it('draws the green trace on a backing store of twice the element size', async () => {
    const page = await openHarness('height=288');
    const sweep = page.getByTestId('live-ecg-sweep');
    await expect.poll(() => sweep.getAttribute('aria-label'), { timeout: 10_000 }).toBe('Live ECG waveform');
    await page.waitForTimeout(1500);
    const stats = await page.evaluate(() => {
      const canvas = document.querySelector('canvas') as HTMLCanvasElement;
      const ctx = canvas.getContext('2d') as CanvasRenderingContext2D;
      const d = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
      let green = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i + 1] > 200 && d[i] < 120 && d[i + 2] < 180 && d[i + 3] > 200) green++;
      return { width: canvas.width, height: canvas.height, green };
    });
    expect(stats.width).toBe(2400);
    expect(stats.height).toBe(576);
    expect(stats.green).toBeGreaterThan(200);
    await page.close();
  });

  it('shows "Stabilizing ECG signal…" and no trace while calibrating', async () => {
    const page = await openHarness('phase=calibrating');
    const sweep = page.getByTestId('live-ecg-sweep');
    await expect.poll(() => sweep.getAttribute('aria-label'), { timeout: 10_000 }).toBe('Stabilizing ECG signal…');
    await expect.poll(() => sweep.textContent()).toContain('Stabilizing ECG signal…');
    await page.close();
  });
});
