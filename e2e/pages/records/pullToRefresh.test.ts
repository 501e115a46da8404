// Pull to refresh with real touch input on a 390 × 844 touch screen.
import { describe, expect, it } from 'vitest';
import type { CDPSession, Page } from 'playwright-core';
import { pull, recordPages } from './recordPages';

const pages = recordPages();

async function open(): Promise<{ page: Page; touch: CDPSession }> {
  const page = await pages.browser.newPage({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  // A phone: the platform global the shell would publish.
  await page.addInitScript(() => {
    (window as unknown as { __velmoraOs: unknown }).__velmoraOs = { platform: 'android' };
  });
  await page.goto(pages.url);
  await page.waitForSelector('#inner');
  return { page, touch: await page.context().newCDPSession(page) };
}

const refreshes = (page: Page) => page.evaluate(() => (window as unknown as { __refreshes: number }).__refreshes);

describe('PullToRefresh in Chromium', () => {
  it('76 px of travel sends nothing, 78 px one refresh', async () => {
    const { page, touch } = await open();
    await pull(touch, 200, 500, 76);
    await page.waitForTimeout(300);
    expect(await refreshes(page)).toBe(0);
    await pull(touch, 200, 500, 78);
    await expect.poll(() => refreshes(page)).toBe(1);
    // Back in place once the refresh ends.
    await expect.poll(() => page.evaluate(() => document.querySelector<HTMLElement>('[data-testid="ptr-content"]')!.style.transform)).toBe('translateY(0px)');
    await page.close();
  });

  it('a pull that starts on a scrolled inner list does nothing', async () => {
    const { page, touch } = await open();
    await page.evaluate(() => {
      document.getElementById('inner')!.scrollTop = 200;
    });
    await pull(touch, 200, 150, 150);
    await page.waitForTimeout(300);
    expect(await refreshes(page)).toBe(0);
    // The same pull below the inner list refreshes.
    await pull(touch, 200, 500, 150);
    await expect.poll(() => refreshes(page)).toBe(1);
    await page.close();
  });
});
