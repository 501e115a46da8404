// The monitor page of the web build in Debian's Chromium at phone size (390 × 844), signed in as a
// demo account: the scan's full-screen sheet through the countdown into the scan, and its stop.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { launchChromium, serveWebBuild, webBuildExists, type Harness } from '../lib/chromium';
import { signedInBrowserPage } from '../lib/signedIn';
import { startStandins, type Standins } from '../lib/standins';
import { demoSeed, demoSignedIn } from './demoAccount';

const built = webBuildExists();

let server: Harness;
let origin: string;
let standins: Standins;
let browser: Browser;
beforeAll(async () => {
  if (!built) return;
  server = await serveWebBuild();
  origin = server.url;
  standins = await startStandins({ seed: demoSeed() });
  standins.cloud.allowReturnOrigin(origin);
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
  await standins?.stop();
  await server?.close();
});

const signedInPhone = (): Promise<Page> => signedInBrowserPage(browser, standins, demoSignedIn, { width: 390, height: 844 });

/** Moves inside the single-page interface, keeping the page's device state. */
const go = (page: Page, to: string) => page.evaluate((path) => {
  history.pushState({}, '', path);
  dispatchEvent(new PopStateEvent('popstate'));
}, to);

describe.skipIf(!built)('the monitor page on a phone-sized web page', () => {
  test('"Live Scan" sheet: "Starting" and "Cancel" in the countdown, then "Stop scan", which stops the scan', async () => {
    const page = await signedInPhone();
    const posts: string[] = [];
    page.on('request', (r) => {
      if (r.method() === 'POST' && r.url().includes('/heart-rate-sessions/patient/')) posts.push(r.url());
    });
    try {
      await page.goto(`${origin}/devices`);
      const card = page.locator('.device-card, li').filter({ hasText: 'JQX600-Velmora' }).first();
      await card.getByRole('button', { name: 'Connect', exact: true }).click({ timeout: 90_000 });
      await page.getByRole('button', { name: 'Disconnect', exact: true }).first().waitFor({ timeout: 20_000 });

      await go(page, '/monitor');
      await page.getByText('Live Scan Monitor').waitFor({ timeout: 20_000 });
      await page.locator('#scan-patient').locator('xpath=ancestor::*[contains(@class, "p-dropdown")][1]').click();
      await page.getByRole('option').filter({ hasText: 'Adam Smith' }).first().click();
      await page.getByRole('button', { name: 'Start Scan', exact: true }).click();

      const sheet = page.getByRole('dialog', { name: 'Live Scan' });
      await sheet.waitFor({ timeout: 5000 });
      expect(await sheet.getByRole('heading').first().textContent()).toBe('Live Scan');
      await expect.poll(() => sheet.innerText()).toContain('Starting');
      expect(await sheet.innerText()).toContain('Adam Smith');
      await sheet.getByRole('button', { name: 'Cancel', exact: true }).waitFor({ timeout: 1000 });
      // It covers the whole page.
      expect(await sheet.boundingBox()).toEqual({ x: 0, y: 0, width: 390, height: 844 });

      // After the countdown the scan runs under the same sheet.
      const stop = sheet.getByRole('button', { name: 'Stop scan', exact: true });
      await stop.waitFor({ timeout: 15_000 });
      expect(await sheet.innerText()).not.toContain('Starting');
      await stop.click();
      await page.getByText('Scan has been stopped, no results will be submitted').waitFor({ timeout: 5000 });
      await sheet.waitFor({ state: 'detached', timeout: 5000 });
      expect(posts).toEqual([]);
    } finally {
      await page.context().close();
    }
  }, 150_000);
});
