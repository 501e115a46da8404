// The readiness gauge's counting on a fake clock, and the score image as Chromium draws it.
import { describe, expect, it } from 'vitest';
import type {} from './harness/recordingApi';
import type { Page } from 'playwright-core';
import { decodePng, scan, type Hue, type Png } from '../../lib/png';
import { advance, kitPages, openScene } from './pageTools';

const kit = kitPages();

const gaugeValue = (page: Page) => page.locator('.readiness-gauge').getAttribute('data-value');

describe('ReadinessGauge', () => {
  it('counts one step per 30 ms from 5 to 100 and reports completion once', async () => {
    const page = await openScene(kit, 'gauge');
    expect(await gaugeValue(page)).toBe('5');
    await advance(page, 300);
    const early = Number(await gaugeValue(page));
    expect(early).toBeGreaterThanOrEqual(14);
    expect(early).toBeLessThanOrEqual(15);
    await advance(page, 2700);
    expect(await gaugeValue(page)).toBe('100');
    expect(await page.locator('.gauge-percent').textContent()).toBe('100%');
    expect(await page.locator('.gauge-label-text').textContent()).toBe('Ready');
    await advance(page, 1000);
    expect(await page.evaluate(() => window.__completions)).toBe(1);
    await page.close();
  });

  it('ends a 0 → 72 count in caution yellow at 72 % of the body', async () => {
    const page = await openScene(kit, 'gauge', { query: { to: 72, min: 0, speed: 2 } });
    await advance(page, 60 * 30);
    expect(await gaugeValue(page)).toBe('30');
    await advance(page, 60 * 42 + 600);
    expect(await gaugeValue(page)).toBe('72');
    // Let the 0.4 s height transition settle (CSS runs on real time).
    await page.waitForTimeout(600);
    const ratio = await page.evaluate(() => {
      const body = document.querySelector('.gauge-body') as HTMLElement;
      const fill = document.querySelector('.gauge-fill') as HTMLElement;
      return fill.getBoundingClientRect().height / body.clientHeight;
    });
    expect(ratio).toBeCloseTo(0.72, 2);
    expect(await page.locator('.gauge-label-text').evaluate((el) => getComputedStyle(el).color)).toBe('rgb(234, 179, 8)');
    await page.close();
  });
});

describe('ReadinessGauge, horizontal', () => {
  it('fills from the left, its terminal on the right, bubbles leaving the fill\'s right edge', async () => {
    const page = await openScene(kit, 'gauge', { query: { to: 50, min: 50, horizontal: 1 } });
    await page.locator('.gauge-body').waitFor();
    const shape = await page.evaluate(() => {
      const box = (selector: string) => document.querySelector(selector)!.getBoundingClientRect();
      const body = box('.gauge-body');
      const fill = box('.gauge-fill');
      const terminal = box('.gauge-terminal');
      const bubbles = Array.from(document.querySelectorAll<HTMLElement>('.gauge-bubble')).map((el) => ({
        display: getComputedStyle(el).display,
        animation: getComputedStyle(el).animationName,
        // Where the bubble sits before its motion, relative to the body.
        left: el.offsetLeft + (el.offsetParent as HTMLElement).offsetLeft,
        bottom: (el.offsetParent as HTMLElement).offsetHeight - el.offsetTop - el.offsetHeight,
      }));
      return { body: { left: body.left, width: body.width, right: body.right, height: body.height }, fill: { left: fill.left, width: fill.width }, terminalLeft: terminal.left, bubbles };
    });
    expect(shape.body).toMatchObject({ width: 260, height: 140 });
    expect(shape.fill.left - shape.body.left).toBeCloseTo(2, 0);
    expect(shape.fill.width).toBeCloseTo(0.5 * 256, 0);
    expect(shape.terminalLeft).toBeGreaterThanOrEqual(shape.body.right - 0.5);
    const inner = 140 - 4;
    shape.bubbles.forEach((bubble, i) => {
      expect(bubble.display).not.toBe('none');
      expect(bubble.animation).toBe('gauge-bubble-rise-right');
      expect(bubble.left).toBeCloseTo(0.5 * 256, 0);
      expect(bubble.bottom).toBeCloseTo(((20 + 18 * i) / 100) * inner, 0);
    });
    await page.close();
  });
});

async function renderImage(page: Page, score: number): Promise<Png> {
  const url = await page.evaluate(
    (s) => (window.__kit.renderScoreImage as (score: number) => Promise<string>)(s),
    score,
  );
  expect(url.startsWith('data:image/png;base64,')).toBe(true);
  return decodePng(Buffer.from(url.slice('data:image/png;base64,'.length), 'base64'));
}

const yellowish: Hue = (r, g, b) => r > 60 && g > 0.55 * r && g < 0.95 * r && b < 0.35 * r;
const greenish: Hue = (r, g, b) => g > 60 && g > 1.4 * r && g > 1.4 * b;
const reddish: Hue = (r, g, b) => r > 60 && r > 2 * g && r > 2 * b;
const whitish: Hue = (r, g, b) => r > 225 && g > 225 && b > 225;

interface TextBox {
  /** Ink left of the alignment point (as measureText reports it: positive leftwards). */
  left: number;
  /** Ink right of the alignment point. */
  right: number;
}

/**
 * The ink box of a text as the canvas measures it. Pixel extents are judged against this,
 * not the advance width: side bearings differ between faces that stand in for one family.
 */
async function textBox(page: Page, font: string, text: string, letterSpacing = '0px'): Promise<TextBox> {
  return page.evaluate(
    ([f, t, spacing]) => {
      const ctx = document.createElement('canvas').getContext('2d')!;
      ctx.font = f;
      ctx.letterSpacing = spacing;
      const metrics = ctx.measureText(t);
      return { left: metrics.actualBoundingBoxLeft, right: metrics.actualBoundingBoxRight };
    },
    [font, text, letterSpacing] as const,
  );
}

const inkWidth = (box: TextBox) => box.left + box.right;

// Panel layout (400 × 700): the body spans x 100..300, y 156.5..536.5; the label row
// y 556.5..577.5; the score text is centred at y 346.5. Image pixels are twice that.
const FILL_SURFACE = { x0: 220, y0: 490, x1: 580, y1: 560 };
const BODY_TOP = { x0: 220, y0: 330, x1: 580, y1: 400 };
const BODY_BOTTOM = { x0: 220, y0: 1000, x1: 580, y1: 1060 };
const LABEL_ROW = { x0: 0, y0: 1108, x1: 800, y1: 1160 };
const PERCENT = { x0: 210, y0: 640, x1: 590, y1: 750 };

describe('score image', () => {
  it('draws 79.6 as an 800 × 1400 PNG with the yellow fill, "80%" and "Caution"', async () => {
    const page = await openScene(kit, 'image');
    const png = await renderImage(page, 79.6);
    expect([png.width, png.height]).toEqual([800, 1400]);
    expect(png.pixel(5, 5)).toEqual([0, 0, 0, 255]);
    expect(scan(png, yellowish, FILL_SURFACE).count).toBeGreaterThan(10_000);
    expect(scan(png, yellowish, BODY_TOP).count).toBe(0);

    // The label row is the dot, 8 px, then "Caution" in yellow, centred: it spans from the
    // dot's left edge to the right of the text's ink.
    const label = scan(png, yellowish, LABEL_ROW);
    const labelWidth = 2 * (10 + 8 + (await textBox(page, 'bold 18px Arial', 'Caution', '0.5px')).right);
    expect(label.right - label.left).toBeGreaterThan(labelWidth - 6);
    expect(label.right - label.left).toBeLessThan(labelWidth + 4);
    expect(Math.abs((label.left + label.right) / 2 - 400)).toBeLessThan(6);

    // The white score text has the ink width of "80%", not of "79.6%" (anti-aliased edges
    // fall short of the white threshold by a pixel or two each side).
    const percent = scan(png, whitish, PERCENT);
    const eighty = 2 * inkWidth(await textBox(page, 'bold 40px Arial', '80%'));
    expect(percent.right - percent.left).toBeGreaterThan(eighty - 6);
    expect(percent.right - percent.left).toBeLessThan(eighty + 2);
    await page.close();
  });

  it('leaves the battery empty for 0 and fills it for 120', async () => {
    const page = await openScene(kit, 'image');
    const empty = await renderImage(page, 0);
    expect(scan(empty, reddish, BODY_BOTTOM).count).toBe(0);
    expect(scan(empty, reddish, FILL_SURFACE).count).toBe(0);
    expect(scan(empty, reddish, LABEL_ROW).count).toBeGreaterThan(100);

    const full = await renderImage(page, 120);
    expect(scan(full, greenish, BODY_TOP).count).toBeGreaterThan(10_000);
    expect(scan(full, greenish, BODY_BOTTOM).count).toBeGreaterThan(5_000);
    const hundredTwenty = 2 * inkWidth(await textBox(page, 'bold 40px Arial', '120%'));
    const percent = scan(full, whitish, PERCENT);
    expect(percent.right - percent.left).toBeGreaterThan(hundredTwenty - 6);
    expect(percent.right - percent.left).toBeLessThan(hundredTwenty + 2);
    await page.close();
  });

  it('draws the same picture every time', async () => {
    const page = await openScene(kit, 'image');
    const first = await page.evaluate(() => (window.__kit.renderScoreImage as (s: number) => Promise<string>)(64));
    const second = await page.evaluate(() => (window.__kit.renderScoreImage as (s: number) => Promise<string>)(64));
    expect(second).toBe(first);
    await page.close();
  });

  it('uploads imageBase64 beginning with "," that decodes to the PNG', async () => {
    const page = await openScene(kit, 'image');
    await page.evaluate(() =>
      (window.__kit.uploadScoreImage as (s: unknown, org: string) => Promise<void>)({ id: 'hrs-1', aiInsights: { vyqScore: 79.6 } }, 'org-9'),
    );
    const posts = (await page.evaluate(() => window.__posts)) as unknown as { path: string; body: { imageBase64: string; id: string }; query: unknown }[];
    expect(posts).toHaveLength(1);
    expect(posts[0].path).toBe('/auth/upload-report-image');
    expect(posts[0].query).toEqual({ orgId: 'org-9' });
    expect(posts[0].body.id).toBe('hrs-1');
    expect(posts[0].body.imageBase64.startsWith(',')).toBe(true);
    const png = decodePng(Buffer.from(posts[0].body.imageBase64.slice(1), 'base64'));
    expect([png.width, png.height]).toEqual([800, 1400]);
    await page.close();
  });
});

declare global {
  interface Window {
    __kit: Record<string, unknown>;
    __completions?: number;
  }
}
