// Frame work of the live sweep in headless Chromium at 1200 × 288, device pixel ratio 2.
import { launchChromium } from '../../e2e/lib/chromium';
import { startHarness } from '../../e2e/lib/chromium';

function quantile(sorted: number[], q: number): number {
  if (sorted.length === 0) return 0;
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

export async function sweepFrameTimes(seconds = 10) {
  const harness = await startHarness(new URL('../../e2e/pages/sweep/harness/', import.meta.url));
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1240, height: 400 }, deviceScaleFactor: 2 });
    await page.goto(`${harness.url}?height=288`);
    await page.waitForFunction(() => (window as unknown as { sweepHarness?: { ready: boolean } }).sweepHarness?.ready === true);
    await page.waitForTimeout(2000);
    await page.evaluate(() => {
      const h = (window as unknown as { sweepHarness: { frameWork: number[]; frameStarts: number[] } }).sweepHarness;
      h.frameWork.length = 0;
      h.frameStarts.length = 0;
    });
    await page.waitForTimeout(seconds * 1000);
    const data = await page.evaluate(() => {
      const h = (window as unknown as {
        sweepHarness: { frameWork: number[]; frameStarts: number[]; snapshot: () => { label: string; totalMs: number }[] };
      }).sweepHarness;
      return { work: h.frameWork.slice(), starts: h.frameStarts.slice(), snapshot: h.snapshot() };
    });
    const work = data.work.slice().sort((a, b) => a - b);
    const intervals = data.starts.slice(1).map((s, i) => s - data.starts[i]).sort((a, b) => a - b);
    const total = (label: string) => data.snapshot.find((e) => e.label === label)?.totalMs ?? 0;
    return {
      frames: work.length,
      p50: quantile(work, 0.5),
      p95: quantile(work, 0.95),
      max: work[work.length - 1] ?? 0,
      intervalP95: quantile(intervals, 0.95),
      glowShare: total('ecg.draw') > 0 ? total('ecg.draw.glow') / total('ecg.draw') : 0,
    };
  } finally {
    await browser.close();
    await harness.close();
  }
}
