// Document-wide keyboard padding with real layout.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { advance, kitPages, openScene } from './pageTools';

const kit = kitPages();

async function keyboard(page: Page, height: number): Promise<void> {
  await page.evaluate((h) => {
    (window as unknown as { __velmoraKeyboard: unknown }).__velmoraKeyboard = { height: h, duration: 250 };
    window.dispatchEvent(new Event('velmora:keyboard'));
  }, height);
}

const padding = (page: Page, id: string) => page.evaluate((i) => document.getElementById(i)!.style.paddingBottom, id);
const scrollTop = (page: Page, id: string) => page.evaluate((i) => document.getElementById(i)!.scrollTop, id);

describe('keyboard avoidance', () => {
  it('pads a covered container only as far as its own blank space falls short, and gives it back', async () => {
    const page = await openScene(kit, 'keyboard', { width: 390, height: 800 });
    // 250 px of keyboard over a container ending in 300 px of blank space: nothing to do.
    await keyboard(page, 250);
    expect(await padding(page, 'roomy')).toBe('');

    // 400 px covers it by 400: 400 − 300 + 24 = 124 px more.
    await keyboard(page, 400);
    expect(await padding(page, 'roomy')).toBe('124px');
    // A container inside a keyboard-safe container is left to it.
    expect(await padding(page, 'guarded')).toBe('');

    await keyboard(page, 0);
    expect(await padding(page, 'roomy')).toBe('');
    await page.close();
  });

  it('centres a focused field that the keyboard hides, and leaves one that is visible', async () => {
    const page = await openScene(kit, 'keyboard', { width: 390, height: 800 });
    await keyboard(page, 300);
    await page.focus('#early-field');
    await advance(page, 100);
    await page.waitForTimeout(200);
    expect(await scrollTop(page, 'scroller')).toBe(0);

    // A taller keyboard covers the scroller's last 100 px; the field at its very end is hidden.
    await keyboard(page, 400);
    await page.evaluate(() => (document.getElementById('late-field') as HTMLInputElement).focus({ preventScroll: true }));
    await advance(page, 100);
    // The padding lets the last field clear the keyboard's top (400) by 24 px; the scroll
    // towards the band's centre brings it there, as far as the content reaches.
    await expect
      .poll(async () => Math.round((await page.locator('#late-field').boundingBox())!.y), { timeout: 3000 })
      .toBe(400 - 24 - 30);
    expect(await padding(page, 'scroller')).toBe('124px');
    await page.close();
  });
});
