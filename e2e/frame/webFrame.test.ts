// The signed-in frame of the web build in Debian's Chromium at phone size (390 × 844): the tab
// bar, the page header with the demo sensor, route transitions, and on iOS the edge swipe back.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { DEMO_ACCOUNTS, DEMO_CLINIC, demoSeed } from '../../standins/cloud/demoSeed.mjs';
import { launchChromium, serveWebBuild, type Harness } from '../lib/chromium';
import { signedInStorage, WRITE_STORAGE } from '../lib/signedIn';
import { startStandins, type Standins } from '../lib/standins';

const WIDTH = 390;
const DEMO_SENSOR = 'JQX600-Velmora';

let standins: Standins;
let server: Harness;
let browser: Browser;
let web: string;

beforeAll(async () => {
  standins = await startStandins({ seed: demoSeed() });
  server = await serveWebBuild();
  web = server.url;
  standins.cloud.allowReturnOrigin(web);
  browser = await launchChromium();
}, 120_000);
afterAll(async () => {
  await browser?.close();
  await server?.close();
  await standins?.stop();
});

/** A phone-sized page signed in as the demo account on "/dashboard"; `platform` as the shell would publish it. */
async function openSignedIn(platform?: string): Promise<{ page: Page; close(): Promise<void> }> {
  const context = await browser.newContext({ viewport: { width: WIDTH, height: 844 }, hasTouch: true, locale: 'en-US', timezoneId: 'UTC' });
  const page = await context.newPage();
  await page.addInitScript(
    ({ settings, os }) => {
      Object.defineProperty(window, '__velmoraTestSettings', { value: Object.freeze(settings) });
      if (os) Object.defineProperty(window, '__velmoraOs', { value: Object.freeze({ platform: os }) });
    },
    { settings: standins.settings, os: platform ?? null },
  );
  const { demo } = DEMO_ACCOUNTS;
  const storage = await signedInStorage(standins, {
    email: demo.email,
    user: { id: demo.id, email: demo.email, full_name: demo.fullName, system_role: 'user' },
    organization: { id: DEMO_CLINIC.id, name: DEMO_CLINIC.name, role: 'owner' },
  });
  // Written from a static file of the same origin: a running interface would write its own
  // (signed-out) state over it.
  await page.goto(`${web}/healthz`);
  await page.evaluate(([script, identity, auth]) => new Function(script).call(null, identity, auth), [WRITE_STORAGE, storage.identity, storage.auth] as const);
  await page.goto(`${web}/dashboard`);
  await page.locator('[data-testid="mobile-tab-bar"]').waitFor({ timeout: 30_000 }).catch(async (e: unknown) => {
    throw new Error(`not signed in at ${page.url()}: ${String(e)}\n${await page.locator('body').innerText()}`);
  });
  return { page, close: () => context.close() };
}

/** Moves inside the single-page interface, as a link does. */
const go = (page: Page, to: string) => page.evaluate((path) => {
  history.pushState({}, '', path);
  dispatchEvent(new PopStateEvent('popstate'));
}, to);
const direction = (page: Page) => page.locator('.stack-transition').getAttribute('data-direction');
const activeTab = (page: Page) => page.locator('.mobile-tab-active').textContent();
const pathOf = (page: Page) => page.evaluate(() => location.pathname);

describe('the web frame at 390 × 844', () => {
  test('tab bar on root routes with the right entry active, none on "/devices"; the header shows the demo sensor', async () => {
    const { page, close } = await openSignedIn();
    try {
      expect(await activeTab(page)).toBe('Dashboard');
      await page.getByRole('navigation', { name: 'Tabs' }).getByRole('link', { name: 'Patients' }).click();
      await expect.poll(() => pathOf(page)).toBe('/patients');
      expect(await activeTab(page)).toBe('Patients');
      expect(await direction(page)).toBe('switch');

      await go(page, '/devices');
      await expect.poll(() => pathOf(page)).toBe('/devices');
      await page.locator('[data-testid="page-header"]').filter({ hasText: 'Devices' }).waitFor();
      expect(await page.locator('[data-testid="mobile-tab-bar"]').count()).toBe(0);
      expect(await page.locator('[data-testid="page-header-device"]').count()).toBe(0);

      await page.locator('button', { hasText: /^Connect$/ }).first().waitFor({ timeout: 30_000 });
      expect(await page.locator('body').innerText()).toContain(DEMO_SENSOR);
      await page.locator('button', { hasText: /^Connect$/ }).first().click();
      const row = page.locator('[data-testid="page-header-device"]');
      await expect.poll(() => row.innerText().catch(() => ''), { timeout: 20_000 }).toContain(DEMO_SENSOR);
      await expect.poll(() => row.innerText(), { timeout: 20_000 }).toContain('87%');
    } finally {
      await close();
    }
  }, 90_000);

  test('a root route → "/devices" slides in over the covered page; back is a "switch"', async () => {
    const { page, close } = await openSignedIn();
    try {
      // Every placement of the layers while the change runs, as the page paints them.
      await page.evaluate(() => {
        const seen: { direction: string | null; leaving: string | null; x: number | null }[] = [];
        (window as unknown as { __placements: typeof seen }).__placements = seen;
        new MutationObserver(() => {
          const leaving = document.querySelector<HTMLElement>('.stack-transition-leaving');
          const current = document.querySelector<HTMLElement>('.stack-transition-current');
          const x = /translateX\((-?[\d.]+)px\)/.exec(current?.style.transform ?? '');
          seen.push({
            direction: document.querySelector('.stack-transition')?.getAttribute('data-direction') ?? null,
            leaving: leaving?.dataset.path ?? null,
            x: x ? Number(x[1]) : null,
          });
        }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['style'] });
      });
      await go(page, '/devices');
      await expect.poll(() => direction(page)).toBe('push');
      await page.locator('.stack-transition-leaving').waitFor({ state: 'detached', timeout: 10_000 });
      const placements = await page.evaluate(() => (window as unknown as { __placements: { direction: string; leaving: string | null; x: number | null }[] }).__placements);
      const moving = placements.filter((p) => p.leaving !== null);
      // The covered dashboard stays beside the entering page while it slides from the right edge to 0.
      expect(moving.every((p) => p.leaving === '/dashboard' && p.direction === 'push')).toBe(true);
      const xs = moving.map((p) => p.x).filter((x): x is number => x !== null);
      expect(xs[0]).toBe(WIDTH);
      expect(xs.some((x) => x > 0 && x < WIDTH)).toBe(true);
      expect(await page.locator('.stack-transition-current').evaluate((el) => (el as HTMLElement).style.transform)).toBe('');
      expect(await page.locator('.stack-transition-current').evaluate((el) => getComputedStyle(el).boxShadow)).toContain('28px');

      await page.goBack();
      await expect.poll(() => pathOf(page)).toBe('/dashboard');
      expect(await direction(page)).toBe('switch');
      expect(await page.locator('.stack-transition-leaving').count()).toBe(0);
      expect(await activeTab(page)).toBe('Dashboard');
    } finally {
      await close();
    }
  }, 90_000);

  describe('on iOS', () => {
    /** A touch drag from the left edge to 40 % of the width whose last 25 px take 25 / speed ms, then the release. */
    async function swipeTo40(page: Page, speed: number): Promise<void> {
      const touch = (type: string, x: number) =>
        page.evaluate(
          ([kind, clientX]) => {
            const target = document.querySelector('.stack-transition-current') ?? document.body;
            target.dispatchEvent(new PointerEvent(kind as string, { pointerId: 7, pointerType: 'touch', isPrimary: true, clientX: clientX as number, clientY: 400, bubbles: true, cancelable: true }));
          },
          [type, x] as const,
        );
      const end = 10 + 0.4 * WIDTH;
      await page.clock.pauseAt(Date.now() + 60_000);
      await touch('pointerdown', 10);
      await touch('pointermove', 18);
      await page.clock.runFor(16);
      await touch('pointermove', end - 25);
      await page.clock.runFor(Math.round(25 / speed));
      await touch('pointermove', end);
      // The dashboard's copy lies beneath the page that follows the finger.
      expect(await page.locator('.stack-transition-preview').getAttribute('data-path')).toBe('/dashboard');
      expect(await page.locator('.stack-transition-current').evaluate((el) => (el as HTMLElement).style.transform)).toBe(`translateX(${end - 10}px)`);
      await touch('pointerup', end);
      await page.clock.runFor(3000);
      await page.clock.resume();
    }

    /** On "/devices" after "/dashboard", its slide finished. */
    async function onDevices(): Promise<{ page: Page; close(): Promise<void> }> {
      const opened = await openSignedIn('ios');
      await opened.page.clock.install();
      await go(opened.page, '/devices');
      await opened.page.locator('.stack-transition-leaving').waitFor({ state: 'detached', timeout: 10_000 });
      await opened.page.locator('[data-testid="page-header"]').filter({ hasText: 'Devices' }).waitFor();
      return opened;
    }

    test('a release at 40 % with 0.5 px/ms completes: back on "/dashboard" without a second motion', async () => {
      const { page, close } = await onDevices();
      try {
        await swipeTo40(page, 0.5);
        await expect.poll(() => pathOf(page), { timeout: 10_000 }).toBe('/dashboard');
        expect(await direction(page)).toBe('none');
        expect(await page.locator('.stack-transition-preview, .stack-transition-leaving').count()).toBe(0);
        expect(await activeTab(page)).toBe('Dashboard');
      } finally {
        await close();
      }
    }, 90_000);

    test('a release at 40 % with 0.2 px/ms springs back onto "/devices"', async () => {
      const { page, close } = await onDevices();
      try {
        await swipeTo40(page, 0.2);
        await expect.poll(() => page.locator('.stack-transition-preview').count(), { timeout: 10_000 }).toBe(0);
        expect(await pathOf(page)).toBe('/devices');
        expect(await page.locator('.stack-transition-current').evaluate((el) => (el as HTMLElement).style.transform)).toBe('');
      } finally {
        await close();
      }
    }, 90_000);
  });
});
