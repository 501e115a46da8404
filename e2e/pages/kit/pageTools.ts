// Shared steps of the kit's page tests.
import { afterAll, beforeAll } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from '../../lib/chromium';
import { startHarness, type Harness } from './harnessServer';

export interface KitPages {
  readonly harness: Harness;
  readonly browser: Browser;
}

/** Builds the harness and starts Chromium once for the calling test file. */
export function kitPages(): KitPages {
  let harness: Harness | undefined;
  let browser: Browser | undefined;
  beforeAll(async () => {
    harness = await startHarness();
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });
  return {
    get harness() {
      if (!harness) throw new Error('harness not started');
      return harness;
    },
    get browser() {
      if (!browser) throw new Error('browser not started');
      return browser;
    },
  };
}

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
export async function openScene(kit: KitPages, scene: string, options: SceneOptions = {}): Promise<Page> {
  const page = await kit.browser.newPage({ viewport: { width: options.width ?? 1280, height: options.height ?? 800 }, hasTouch: options.hasTouch });
  if (options.platform) {
    await page.addInitScript((name) => {
      (window as unknown as { __velmoraOs: unknown }).__velmoraOs = { platform: name };
    }, options.platform);
  }
  // Time stands still until a test moves it.
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  const query = new URLSearchParams({ scene, ...Object.fromEntries(Object.entries(options.query ?? {}).map(([k, v]) => [k, String(v)])) });
  await page.goto(`${kit.harness.url}?${query.toString()}`);
  await page.waitForFunction((name) => document.body.dataset.scene === name, scene);
  return page;
}
