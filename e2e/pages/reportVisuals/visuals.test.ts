// The report drawings in Chromium: reduced motion, device pixel ratio 1, samples clear of labels.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { canvasDigest, canvasPixel, near, polar, svgPixels, visualPages } from './visualPages';

const pages = visualPages();

async function open(scene: string, options: { reduced?: boolean; width?: number; height?: number } = {}): Promise<Page> {
  const page = await pages.browser.newPage({ viewport: { width: options.width ?? 1280, height: options.height ?? 900 }, deviceScaleFactor: 1 });
  await page.emulateMedia({ reducedMotion: options.reduced === false ? 'no-preference' : 'reduce' });
  await page.goto(`${pages.url}?${scene}`);
  return page;
}

describe('Spline Map', () => {
  it.each<[number, number[]]>([
    [100, [30, 60, 235, 235]],
    [0, [0, 0, 0, 235]],
  ])('one valued cell at index %s: the centre is its palette entry at alpha 235', async (index, expected) => {
    const page = await open(`scene=spline&index=${index}`);
    await page.waitForSelector('[data-testid=spline-map-canvas]');
    // Frame 600 × 560: centre (300, 80 + (560 − 140) / 2).
    await expect.poll(() => canvasPixel(page, '[data-testid=spline-map-canvas]', 300, 290)).toSatisfy((px: number[]) => near(px, expected, 2));
    await page.close();
  });

  it('with reduced motion two captures a second apart are equal; without it they differ', async () => {
    const still = await open('scene=spline&index=60');
    await still.waitForSelector('[data-testid=spline-map-canvas]');
    await still.waitForTimeout(200);
    const a = await canvasDigest(still, '[data-testid=spline-map-canvas]');
    await still.waitForTimeout(1000);
    expect(await canvasDigest(still, '[data-testid=spline-map-canvas]')).toBe(a);
    await still.close();

    const moving = await open('scene=spline&index=60', { reduced: false });
    await moving.waitForSelector('[data-testid=spline-map-canvas]');
    await moving.waitForTimeout(200);
    const b = await canvasDigest(moving, '[data-testid=spline-map-canvas]');
    await moving.waitForTimeout(1000);
    expect(await canvasDigest(moving, '[data-testid=spline-map-canvas]')).not.toBe(b);
    await moving.close();
  });
});

describe('Nervous System Spectrum', () => {
  // Frame 800 × 500: plot from x 60 to 760 over 0.5–30 Hz, baseline at 500 − 50.
  const xOf = (f: number) => Math.round(60 + ((f - 0.5) / 29.5) * 700);
  const BASE = 450;
  const bands: [string, number, number[]][] = [
    ['Delta', (0.5 + 4) / 2, [0xf0, 0x62, 0x5d]],
    ['Theta', 6, [0xf5, 0xd9, 0x3b]],
    ['Alpha', 10.5, [0x4f, 0xd3, 0x5d]],
    ['Beta', 16.5, [0x4f, 0x9b, 0xf5]],
    ['Gamma', 25, [0x9b, 0x59, 0xf5]],
  ];

  const ready = async (page: Page) => {
    await page.waitForSelector('[data-testid=spectrum-canvas]');
    await expect.poll(() => page.evaluate(() => (document.querySelector('[data-testid=spectrum-canvas]') as HTMLCanvasElement).width)).toBe(800);
    await page.waitForTimeout(100);
  };

  it("fills each band's colour just above the baseline at its middle", async () => {
    const page = await open('scene=spectrum');
    await ready(page);
    for (const [, f, colour] of bands) {
      const px = await canvasPixel(page, '[data-testid=spectrum-canvas]', xOf(f), BASE - 5);
      expect(near(px.slice(0, 3), colour, 4), `${f} Hz: ${px}`).toBe(true);
      expect(px[3]).toBeGreaterThan(100);
    }
    await page.close();
  });

  it('draws nothing above the baseline when every band is 0', async () => {
    const page = await open('scene=spectrum&zero=1');
    await ready(page);
    const column = await page.evaluate(
      ({ x0, base }) => {
        const canvas = document.querySelector('[data-testid=spectrum-canvas]') as HTMLCanvasElement;
        return Array.from(canvas.getContext('2d')!.getImageData(x0, base - 40, 600, 37).data.filter((_, i) => i % 4 === 3));
      },
      { x0: 100, base: BASE },
    );
    expect(Math.max(...column)).toBe(0);
    await page.close();
  });

  it('draws one answer the same way twice, and names the hovered band', async () => {
    const first = await open('scene=spectrum');
    await ready(first);
    const a = await canvasDigest(first, '[data-testid=spectrum-canvas]');
    const second = await open('scene=spectrum');
    await ready(second);
    expect(await canvasDigest(second, '[data-testid=spectrum-canvas]')).toBe(a);
    const box = (await second.locator('[data-testid=spectrum-canvas]').boundingBox())!;
    await second.mouse.move(box.x + xOf(2.25), box.y + 300);
    await expect.poll(() => second.locator('[role=tooltip]').textContent()).toMatch(/^Delta 30% \(0\.5-4 Hz\) · 2\.\d Hz$/);
    await first.close();
    await second.close();
  });
});

describe('Harmonization', () => {
  it('at 100 the top edge is (58, 160, 30) and the corners outside radius 72 are clear', async () => {
    const page = await open('scene=harmonization&score=100');
    await page.waitForSelector('[data-testid=harmonization-canvas]');
    await expect.poll(() => canvasPixel(page, '[data-testid=harmonization-canvas]', 200, 1)).toSatisfy((px: number[]) => near(px, [58, 160, 30, 255], 2));
    for (const [x, y] of [[3, 3], [396, 3], [3, 396], [396, 396]]) expect((await canvasPixel(page, '[data-testid=harmonization-canvas]', x, y))[3]).toBe(0);
    await page.close();
  });
});

describe('wheels and ring', () => {
  it('the ring with hf_percent only is #34C759 at 0.9 all round', async () => {
    const page = await open('scene=ring');
    await page.waitForSelector('.total-power-ring');
    const points = Array.from({ length: 12 }, (_, i) => polar(130, 130, 79, 15 + 30 * i));
    for (const px of await svgPixels(page, '.total-power-ring', points)) expect(near(px, [0x34, 0xc7, 0x59, 230], 3), String(px)).toBe(true);
    await page.close();
  });

  it('the TCM wheel colours METAL and LU where they lie and tips the hovered segment', async () => {
    const page = await open('scene=tcm');
    await page.waitForSelector('.tcm-wheel svg');
    const [metal, lu] = await svgPixels(page, '.tcm-wheel svg', [polar(300, 300, 228, 36), polar(300, 300, 160, 15)]);
    expect(near(metal, [0xfd, 0xba, 0x74, 255]), String(metal)).toBe(true);
    expect(near(lu, [0xe9, 0xd5, 0xff, 255]), String(lu)).toBe(true);
    const box = (await page.locator('.tcm-wheel svg').boundingBox())!;
    const [x, y] = polar(300, 300, 160, 15);
    await page.mouse.move(box.x + (x * box.width) / 600, box.y + (y * box.height) / 600);
    await expect.poll(() => page.locator('[role=tooltip]').textContent()).toBe('LU 10% Meridian');
    await page.close();
  });

  it('the profile wheel: a meridian at 100 % colours radius 155, not 165', async () => {
    const page = await open('scene=profile');
    await page.waitForSelector('[data-testid=functional-profile-wheel]');
    const [inside, outside] = await svgPixels(page, '[data-testid=functional-profile-wheel]', [polar(250, 250, 155, 25), polar(250, 250, 165, 25)]);
    expect(near(inside, [0x8d, 0xd3, 0xc7, 255]), String(inside)).toBe(true);
    expect(outside[3]).toBe(0);
    await page.close();
  });

  it('the histogram tips the hovered bin with its range, count and share', async () => {
    const page = await open('scene=histogram');
    const bin = page.locator('[data-testid=histogram-bin]').nth(1);
    await bin.hover();
    await expect.poll(() => page.locator('[role=tooltip]').textContent()).toBe('0.74–0.78 s20 intervals (50.0%)');
    await page.close();
  });
});

describe('ECG strip', () => {
  // #c9433f at 0.25 over the paper, and over the paper's fine and coarse grid (multiples of 30 px).
  const OVER_PAPER = [241.5, 206.5, 204];
  const OVER_GRID = [234.6, 177, 174.9];

  it('2,500 samples make 800 px with eleven second lines', async () => {
    const page = await open('scene=strip&samples=2500');
    await page.waitForSelector('[data-testid=ecg-strip-canvas][data-drawn=true]');
    const row = await page.evaluate(() => {
      const canvas = document.querySelector('[data-testid=ecg-strip-canvas]') as HTMLCanvasElement;
      return { width: canvas.width, data: Array.from(canvas.getContext('2d')!.getImageData(0, 3, canvas.width, 1).data) };
    });
    expect(row.width).toBe(800);
    const pixel = (x: number) => row.data.slice(4 * x, 4 * x + 3);
    const lines = Array.from({ length: 800 }, (_, x) => x).filter((x) => near(pixel(x), OVER_PAPER, 2) || near(pixel(x), OVER_GRID, 2));
    expect(lines).toEqual([0, 80, 160, 240, 320, 400, 480, 560, 640, 720, 799]);
    expect(near(pixel(43), [255, 253, 251], 1)).toBe(true);
    await page.close();
  });

  it('draws the waveform sent as JSON text pixel for pixel like the object', async () => {
    const object = await open('scene=strip&samples=2500');
    await object.waitForSelector('[data-testid=ecg-strip-canvas][data-drawn=true]');
    const text = await open('scene=strip&samples=2500&json=1');
    await text.waitForSelector('[data-testid=ecg-strip-canvas][data-drawn=true]');
    expect(await canvasDigest(text, '[data-testid=ecg-strip-canvas]')).toBe(await canvasDigest(object, '[data-testid=ecg-strip-canvas]'));
    await object.close();
    await text.close();
  });

  it.each([
    { count: 2500, slicePx: 1600, ratio: 1 },
    { count: 7600, slicePx: 1600, ratio: 2 },
    { count: 7600, slicePx: 77, ratio: 1 },
  ])('$count samples drawn in slices of $slicePx px at ratio $ratio: every pixel within 16 of 255 of the strip drawn at once', async ({ count, slicePx, ratio }) => {
    const page = await open('scene=strip&samples=10');
    await page.waitForSelector('[data-testid=ecg-strip-canvas][data-drawn=true]');
    const seen = await page.evaluate(
      ({ count, slicePx, ratio }) =>
        (window as unknown as { stripSlicesAgainstWhole: (c: number, s: number, r: number) => { width: number; maxDiff: number; over1: number } }).stripSlicesAgainstWhole(
          count,
          slicePx,
          ratio,
        ),
      { count, slicePx, ratio },
    );
    expect(seen.width).toBe(80 * Math.ceil(count / 250));
    // Skia antialiases a long path and a piece of it a little differently (up to 11 of 255 on the
    // trace's edge here); a line, label or stretch of trace missing at a cut would differ by far more.
    expect(seen.maxDiff).toBeLessThanOrEqual(16);
    expect(seen.over1).toBeLessThan(0.005 * seen.width * 320 * ratio);
    await page.close();
  });

  it('a 600 s strip is 48,000 px wide with trace pixels in its last second', async () => {
    const page = await open('scene=strip&samples=150000');
    await page.waitForSelector('[data-testid=ecg-strip-canvas][data-drawn=true]');
    const found = await page.evaluate(() => {
      const canvas = document.querySelector('[data-testid=ecg-strip-canvas]') as HTMLCanvasElement;
      const data = canvas.getContext('2d')!.getImageData(canvas.width - 80, 0, 80, canvas.height).data;
      let trace = 0;
      for (let i = 0; i < data.length; i += 4) if (Math.abs(data[i] - 0x1d) < 8 && Math.abs(data[i + 1] - 0x5e) < 8 && Math.abs(data[i + 2] - 0xff) < 8) trace++;
      return { width: canvas.width, trace };
    });
    expect(found.width).toBe(48_000);
    expect(found.trace).toBeGreaterThan(20);
    await page.close();
  });
});

describe('chart requests failing', () => {
  it('write their console texts and leave the empty text', async () => {
    const page = await pages.browser.newPage();
    const lines: string[] = [];
    page.on('console', (message) => lines.push(message.text()));
    await page.goto(`${pages.url}?scene=failing`);
    await page.waitForSelector('text=No advanced chart data is available for this report.');
    for (const tag of ['[useMeridianData] Error:', '[useScatterData] Error:', '[useNervoussystemspectrumData] Error:', '[usePsychoemotionalsplinemapData] Error:'])
      expect(lines.some((line) => line.startsWith(tag)), tag).toBe(true);
    await page.close();
  });
});
