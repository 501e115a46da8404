// The report drawings' cost in headless Chromium: Spline Map and Harmonization frames, the
// Harmonization layout and the 600 s strip's first draw. Prints figures only.
import { fileURLToPath } from 'node:url';
import { launchChromium, startHarness } from '../../e2e/lib/chromium';

const quantile = (values: number[], q: number) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? 0;
};
const fmt = (v: number) => v.toFixed(2);

export async function main() {
  const offlineApi = fileURLToPath(new URL('../../e2e/pages/reportVisuals/harness/offlineApi.ts', import.meta.url));
  const harness = await startHarness(new URL('../../e2e/pages/reportVisuals/harness/', import.meta.url), {
    alias: [{ find: /^.*\/frame\/api\/apiClient$/, replacement: offlineApi }],
  });
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1200, height: 600 }, deviceScaleFactor: 2 });
    await page.goto(`${harness.url}?scene=bench`);
    await page.waitForFunction(() => window.visualsBench !== undefined);
    const run = (name: string, ...args: number[]) => page.evaluate(({ name, args }) => window.visualsBench![name](...args), { name, args });
    const spline = await run('splineFrames', 1200, 600, 2, 240);
    console.log(`Spline Map frame, 1200 x 600 at DPR 2: p50 ${fmt(quantile(spline, 0.5))} ms, p95 ${fmt(quantile(spline, 0.95))} ms (${spline.length} frames; budget 16.7 ms, p95 ratio ${fmt(quantile(spline, 0.95) / 16.7)})`);
    const layout = await run('harmonyLayout', 62, 10);
    console.log(`Harmonization layout (288 x 288, once per score): p50 ${fmt(quantile(layout, 0.5))} ms, max ${fmt(Math.max(...layout))} ms`);
    for (const score of [20, 62, 100]) {
      const frames = await run('harmonyFrames', score, 240);
      console.log(`Harmonization frame at score ${score}: p50 ${fmt(quantile(frames, 0.5))} ms, p95 ${fmt(quantile(frames, 0.95))} ms (p95 ratio to 16.7 ms ${fmt(quantile(frames, 0.95) / 16.7)})`);
    }
    const strip = await run('stripFirstDraw', 600, 2);
    console.log(`600 s strip first draw (150,000 samples, 48,000 x 640): ${fmt(strip[0])} ms`);
  } finally {
    await browser.close();
    await harness.close();
  }
}
