// The sweep drawn from its layer of finished segments against the drawing it replaces, stroking
// every segment on the canvas each frame, compared as pixels over the element's background at 15
// checkpoints of a demo trace (harness/main.tsx: comparePixels), in WebKitGTK, the engine of the
// window, painting on the CPU. (Chromium is no yardstick here: right after a gradient or dashed
// stroke it draws the next shadow more strongly, which WebKitGTK does not.)
import { afterAll, beforeAll, expect, it } from 'vitest';
import { startHarness, type Harness } from '../../lib/chromium';
import { openWebKitPage, type WebKitPage } from '../../lib/webkitPage';
import type { PixelComparison } from './pixelComparison';


// As seen, every colour channel of every pixel within 4 of 255 of the old drawing, and no more
// than a tenth of the trace's pixels more than 1 apart: what is left is the rounding of laying the
// same one-colour strokes down in another order (measured: at most 3.4, and 4–6 % over 1).
const TOLERANCE = 4;

let harness: Harness;
let webkit: WebKitPage;

beforeAll(async () => {
  harness = await startHarness(new URL('./harness/', import.meta.url));
  webkit = await openWebKitPage(`${harness.url}?phase=calibrating`);
}, 120_000);

afterAll(async () => {
  await webkit?.close();
  await harness?.close();
});

it.each([
  { look: 'the kiosk', dpr: 1, variant: 'bare', guides: true },
  { look: 'the monitor', dpr: 1, variant: 'card', guides: false },
  { look: 'the monitor', dpr: 2, variant: 'card', guides: false },
])('$look ($variant, guides $guides) at DPR $dpr: within 4 of 255 of stroking every segment', async ({ dpr, variant, guides }) => {
  const seen = await webkit.session.executeAsync<PixelComparison>(
    `const [dpr, variant, guides, done] = arguments;
     const wait = () => (window.sweepHarness ? done(window.sweepHarness.comparePixels(1200, 288, dpr, variant, guides)) : setTimeout(wait, 50));
     wait();`,
    [dpr, variant, guides],
    120_000,
  );
  expect(seen.checkpoints).toBe(15);
  // The trace has wrapped once and is most of the way across again, nearly all of it from the layer.
  expect(seen.bakedAtEnd).toBeGreaterThan(20);
  expect(seen.tracePixels).toBeGreaterThan(100_000);
  expect(seen.maxDiff).toBeLessThanOrEqual(TOLERANCE);
  expect(seen.pixelsOver1).toBeLessThan(seen.tracePixels / 10);
});
