// Every text of the record and scanning pages against what it sits on, WCAG AA (4.5:1, 3:1 for
// large text), in the web build at desktop width: the real style sheets, the kit's and the pages'.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { demoSeed, demoSignedIn } from '../../acquisition/demoAccount';
import { contrastMissesOf, fixedColour, missLines } from '../../lib/contrast';
import { launchChromium, serveWebBuild, webBuildExists, type Harness } from '../../lib/chromium';
import { signedInBrowserPage, type SignedInAs } from '../../lib/signedIn';
import { startStandins, type Standins } from '../../lib/standins';

const built = webBuildExists();
const ANN: SignedInAs = {
  email: 'ann@clinic.test',
  user: { id: 1, email: 'ann@clinic.test', full_name: 'Ann Lee', system_role: 'user' },
  organization: { id: 1, name: 'Riverside Clinic', role: 'owner' },
};

let server: Harness;
let standins: Standins;
let browser: Browser;
beforeAll(async () => {
  if (!built) return;
  server = await serveWebBuild();
  standins = await startStandins({ seed: demoSeed() });
  standins.cloud.allowReturnOrigin(server.url);
  browser = await launchChromium();
}, 120_000);
afterAll(async () => {
  await browser?.close();
  await standins?.stop();
  await server?.close();
});

/** Runs `look` in a page signed in as `as`, then closes it. */
async function withPage(as: SignedInAs, look: (page: Page) => Promise<void>): Promise<void> {
  const page = await signedInBrowserPage(browser, standins, as, { width: 1280, height: 900 });
  try {
    await look(page);
  } finally {
    await page.context().close();
  }
}

/** What the page shows misses AA only in the fixed colours. */
const meetsAa = async (page: Page) => expect(missLines((await contrastMissesOf(page)).filter((m) => !fixedColour(m)))).toEqual([]);

const go = (page: Page, to: string) =>
  page.evaluate((path) => {
    history.pushState({}, '', path);
    dispatchEvent(new PopStateEvent('popstate'));
  }, to);

describe.skipIf(!built)('contrast', () => {
  test.each<[string, string]>([
    ['/dashboard', 'Scan activity'],
    ['/patients', 'Adam Smith'],
    ['/reports', 'Adam Smith'],
    ['/billing', 'JQX600-0232847'],
    ['/organization', 'Danger Zone'],
    ['/organization/edit-address', 'Street'],
    ['/organization/edit-name', 'Name'],
    ['/settings', 'Member Since'],
    ['/about', 'Visit Website'],
    ['/faq', 'How long does a scan take?'],
    ['/contact', 'We\'re Here to Help'],
    ['/support-tickets', 'Scans stop after a minute'],
    ['/devices', 'Devices'],
    ['/monitor', 'No Device Connecteds'],
  ])('%s', (route, shows) =>
    withPage(ANN, async (page) => {
      await page.goto(`${server.url}/dashboard`);
      await page.getByText('Dashboard').first().waitFor({ timeout: 60_000 });
      await go(page, route);
      await page.getByText(shows).first().waitFor({ timeout: 30_000 });
      await page.waitForTimeout(500);
      await meetsAa(page);
    }),
  120_000);

  test('/monitor with the demo sensor: the chosen patient, a tag, the open patient list', () =>
    withPage(demoSignedIn, async (page) => {
      await page.goto(`${server.url}/devices`);
      const card = page.locator('.device-card, li').filter({ hasText: 'JQX600-Velmora' }).first();
      await card.getByRole('button', { name: 'Connect', exact: true }).click({ timeout: 90_000 });
      await page.getByRole('button', { name: 'Disconnect', exact: true }).first().waitFor({ timeout: 20_000 });
      await go(page, '/monitor');
      await page.getByText('Live Scan Monitor').waitFor({ timeout: 20_000 });
      const picker = page.locator('#scan-patient').locator('xpath=ancestor::*[contains(@class, "p-dropdown")][1]');
      await picker.click();
      await page.getByRole('option').filter({ hasText: 'Adam Smith' }).first().click();
      await page.locator('#scan-tags').fill('follow-up');
      await page.locator('#scan-tags').press('Enter');
      await page.locator('.monitor-tag').first().waitFor();
      await picker.locator('.p-dropdown-trigger').click();
      await page.locator('.p-dropdown-panel .p-dropdown-item').first().waitFor();
      await page.waitForTimeout(500);
      await meetsAa(page);
    }),
  180_000);

  test('/auth/verify-email, then /auth/welcome with "I own a clinic"', () => {
    const email = 'new-owner@clinic.test';
    return withPage({ email }, async (page) => {
      const splashGone = () => page.locator('.startup-splash').waitFor({ state: 'detached', timeout: 10_000 });
      await page.goto(`${server.url}/auth/verify-email`);
      await page.getByText('Check your email').waitFor({ timeout: 60_000 });
      await splashGone();
      await expect.poll(() => standins.cloud.codes.last('verify-email', email), { timeout: 20_000 }).toMatch(/^\d{6}$/);
      await meetsAa(page);
      await page.locator('#one-time-code').fill(standins.cloud.codes.last('verify-email', email)!);
      await page.getByText('I own a clinic').waitFor({ timeout: 60_000 });
      await splashGone();
      await page.waitForTimeout(500);
      await meetsAa(page);
    });
  }, 120_000);
});
