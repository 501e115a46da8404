// Shared steps of the kit's page tests.
import type { Browser, Page } from 'playwright-core';
import type { Harness } from './harnessServer';

/**
 * Fake time in small steps: React renders between them on real time, and the timers
 * those renders start then run on the fake clock.
 */
export async function advance(page: Page, ms: number): Promise<void> {
  for (let left = ms; left > 0; left -= 100) await page.clock.runFor(Math.min(100, left));
}

export interface SceneOptions {
  width?: number;
  height?: number;
  platform?: string;
  query?: Record<string, string | number>;
  hasTouch?: boolean;
}

/** A fresh page on one scene of the harness, with the fake clock installed. */
export async function openScene(browser: Browser, harness: Harness, scene: string, options: SceneOptions = {}): Promise<Page> {
  const page = await browser.newPage({ viewport: { width: options.width ?? 1280, height: options.height ?? 800 }, hasTouch: options.hasTouch });
  if (options.platform) {
    await page.addInitScript((name) => {
      (window as unknown as { __velmoraOs: unknown }).__velmoraOs = { platform: name };
    }, options.platform);
  }
  // Time stands still until a test moves it.
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  const query = new URLSearchParams({ scene, ...Object.fromEntries(Object.entries(options.query ?? {}).map(([k, v]) => [k, String(v)])) });
  await page.goto(`${harness.url}?${query.toString()}`);
  await page.waitForFunction((name) => document.body.dataset.scene === name, scene);
  return page;
}
