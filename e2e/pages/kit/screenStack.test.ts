// The screen stack on a fake clock: the iOS edge swipe, driven by touch pointer events, and
// a screen that takes the focus while it slides in.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { advance, kitPages, openScene } from './pageTools';

const kit = kitPages();
const WIDTH = 400;

async function withOneScreen(platform = 'ios'): Promise<Page> {
  const page = await openScene(kit, 'stack', { width: WIDTH, height: 700, platform, hasTouch: true });
  await page.waitForFunction(() => typeof (window as unknown as { __kit: { pushScreen?: unknown } }).__kit.pushScreen === 'function');
  await page.evaluate(() => (window as unknown as { __kit: { pushScreen(k: string): void } }).__kit.pushScreen('detail'));
  await advance(page, 1500);
  expect(await depth(page)).toBe('1');
  expect(await topTransform(page)).toBe('translateX(0px)');
  return page;
}

const depth = (page: Page) => page.locator('.screen-stack').getAttribute('data-depth');
const topTransform = (page: Page) =>
  page.evaluate(() => (document.querySelector('.screen-stack-layer[data-layer="1"]') as HTMLElement | null)?.style.transform ?? 'none');

async function pointer(page: Page, type: string, x: number, y = 300): Promise<void> {
  await page.evaluate(
    ([t, px, py]) => {
      const target = document.querySelector('.screen-stack-layer[data-layer="1"]') ?? document.querySelector('.screen-stack')!;
      target.dispatchEvent(
        new PointerEvent(t as string, { pointerId: 7, pointerType: 'touch', clientX: px as number, clientY: py as number, bubbles: true, isPrimary: true }),
      );
    },
    [type, x, y] as const,
  );
}

/**
 * Presses at `startX`, moves 12 px to become a swipe, then at a steady speed until the
 * offset is `offset`, one move every 20 ms, and releases.
 */
async function swipe(page: Page, startX: number, offset: number, pxPerMs: number): Promise<void> {
  await pointer(page, 'pointerdown', startX);
  await advance(page, 20);
  await pointer(page, 'pointermove', startX + 12);
  const step = pxPerMs * 20;
  const moves = Math.ceil((offset - 12) / step);
  for (let k = moves - 1; k >= 0; k -= 1) {
    await page.clock.runFor(20);
    await pointer(page, 'pointermove', startX + offset - k * step);
  }
  await pointer(page, 'pointerup', startX + offset);
}

describe('iOS edge swipe', () => {
  it('pops when released beyond 42 % of the width, however slowly', async () => {
    const page = await withOneScreen();
    await swipe(page, 10, 0.43 * WIDTH, 0.1);
    await advance(page, 1500);
    expect(await depth(page)).toBe('0');
    await page.close();
  });

  it('springs back at 41 % with 0.40 px/ms', async () => {
    const page = await withOneScreen();
    await swipe(page, 10, 0.41 * WIDTH, 0.4);
    expect(await topTransform(page)).toBe(`translateX(${0.41 * WIDTH}px)`);
    await advance(page, 1500);
    expect(await depth(page)).toBe('1');
    expect(await topTransform(page)).toBe('translateX(0px)');
    await page.close();
  });

  it('pops at 41 % with 0.46 px/ms', async () => {
    const page = await withOneScreen();
    await swipe(page, 10, 0.41 * WIDTH, 0.46);
    await advance(page, 1500);
    expect(await depth(page)).toBe('0');
    await page.close();
  });

  it('ignores a press 29 px from the edge', async () => {
    const page = await withOneScreen();
    await swipe(page, 29, 0.6 * WIDTH, 0.5);
    expect(await topTransform(page)).toBe('translateX(0px)');
    await advance(page, 1500);
    expect(await depth(page)).toBe('1');
    await page.close();
  });

  it('gives no swipe on Android, where screens fade and shift 30 px instead', async () => {
    const page = await withOneScreen('android');
    await swipe(page, 10, 0.6 * WIDTH, 0.5);
    await advance(page, 1500);
    expect(await depth(page)).toBe('1');
    await page.evaluate(() => (window as unknown as { __kit: { stack: { pop(): void } } }).__kit.stack.pop());
    await advance(page, 120);
    const midway = await page.evaluate(() => {
      const top = document.querySelector('.screen-stack-layer[data-layer="1"]') as HTMLElement;
      return { transform: top.style.transform, opacity: Number(top.style.opacity) };
    });
    const shift = Number(/translateX\(([-\d.]+)px\)/.exec(midway.transform)![1]);
    expect(shift).toBeGreaterThan(0);
    expect(shift).toBeLessThan(30);
    expect(midway.opacity).toBeCloseTo(1 - shift / 30, 5);
    await advance(page, 400);
    expect(await depth(page)).toBe('0');
    await page.close();
  });
});

describe('focus while a screen slides in', () => {
  const where = (page: Page) =>
    page.evaluate(() => ({
      scrolled: document.querySelector('.screen-stack')!.scrollLeft,
      top: Math.round(document.querySelector('.screen-stack-layer[data-layer="1"]')!.getBoundingClientRect().left),
      base: Math.round(document.querySelector('.screen-stack-layer[data-layer="0"]')!.getBoundingClientRect().left),
    }));

  it('scrolls nothing: the screen slides on from where it was and comes to rest in its place', async () => {
    const page = await openScene(kit, 'stack', { width: WIDTH, height: 700, platform: 'linux' });
    await page.waitForFunction(() => typeof (window as unknown as { __kit: { pushScreen?: unknown } }).__kit.pushScreen === 'function');
    await page.evaluate(() => (window as unknown as { __kit: { pushScreen(k: string): void } }).__kit.pushScreen('detail'));
    // Still wholly to the right of the window when its field takes the focus (a Tab does the same).
    await page.getByLabel('field of detail').focus();
    expect(await where(page)).toEqual({ scrolled: 0, top: WIDTH, base: 0 });
    await advance(page, 1500);
    expect(await topTransform(page)).toBe('translateX(0px)');
    expect(await where(page)).toEqual({ scrolled: 0, top: 0, base: -WIDTH / 4 });
    await page.close();
  });
});
