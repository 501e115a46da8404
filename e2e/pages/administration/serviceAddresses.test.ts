// In Chromium on the web: the billing page opens the checkout in place only for web addresses; a
// script, data or file address from the service is refused, and the stand-in's checkout page opens.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium, startHarness, type Harness } from '../../lib/chromium';
import { startCloud } from '../../../standins/cloud/server.mjs';
import { makeEmulatorIdToken } from '../../../standins/cloud/emulatorToken.mjs';
import { clinicSeed } from '../../../standins/cloud/seeds/clinics.mjs';

/** The globals of the harness page. */
type HarnessWindow = Window & { __paymentUrl: string; __invoiceUrl: string | null; __orders: unknown[]; __ran?: unknown; __answerOverview?: (overview: unknown) => void };

let harness: Harness;
let browser: Browser;
let cloud: Awaited<ReturnType<typeof startCloud>>;

beforeAll(async () => {
  harness = await startHarness(new URL('./harness/', import.meta.url));
  browser = await launchChromium();
  cloud = await startCloud({ seed: clinicSeed() });
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
  await cloud?.close();
});

async function billing(paymentUrl: string, invoiceUrl: string | null): Promise<Page> {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.addInitScript(
    ([payment, invoice]) => {
      (window as unknown as HarnessWindow).__paymentUrl = payment as string;
      (window as unknown as HarnessWindow).__invoiceUrl = invoice as string | null;
    },
    [paymentUrl, invoiceUrl],
  );
  await page.goto(`${harness.url}?scene=billing`);
  await page.getByRole('button', { name: 'Order', exact: true }).waitFor();
  expect(await page.evaluate(() => (window as unknown as HarnessWindow).__paymentUrl)).toBe(paymentUrl);
  return page;
}

const toast = (page: Page) => page.locator('.toast-card-message').first();

describe('service-supplied addresses on the web', () => {
  it.each([['javascript:window.__ran=1'], ['data:text/html,<script>window.__ran=1</script>'], ['file:///etc/hostname']])(
    'checkout address %s: the order fails, nothing runs, the page stays',
    async (address) => {
      const page = await billing(address, address);
      const before = page.url();
      await page.getByRole('button', { name: 'Order', exact: true }).click();
      await expect.poll(() => toast(page).textContent()).toBe('Could not start the order');
      expect(await page.evaluate(() => (window as unknown as HarnessWindow).__ran)).toBeUndefined();
      expect(page.url()).toBe(before);
      expect(await page.evaluate(() => (window as unknown as HarnessWindow).__orders)).toEqual([{ body: { organizationId: 1, quantity: 1, from: 'web' } }]);
      // The invoice with the same address shows no document button.
      await page.getByText('Device INV-1').waitFor();
      expect(await page.getByRole('button', { name: /Invoice PDF|Receipt/ }).count()).toBe(0);
      await page.close();
    },
  );

  it("the stand-in's http checkout page opens in place and its Pay moves the units on", async () => {
    const at = Math.floor(Date.now() / 1000);
    const token = makeEmulatorIdToken({ iss: 'https://securetoken.google.com/demo-velmora', aud: 'demo-velmora', sub: 'uid-ann', user_id: 'uid-ann', email: 'ann@clinic.test', email_verified: true, iat: at, exp: at + 3600 });
    const created = await fetch(`${cloud.url}/v2/billing/clinic/device-orders`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
      body: JSON.stringify({ organizationId: 1, quantity: 2, from: 'web' }),
    });
    const { paymentUrl } = (await created.json()) as { paymentUrl: string };
    const page = await billing(paymentUrl, 'https://pay.test/invoices/INV-1.pdf');
    await page.getByText('Device INV-1').waitFor();
    await page.getByRole('button', { name: 'Invoice PDF for $249.00 on Mar 5, 2026' }).waitFor();
    await page.getByRole('button', { name: 'Order', exact: true }).click();
    await page.waitForURL(paymentUrl);
    expect(await page.textContent('body')).toContain('2 × JQX600, $498.00');
    await page.click('#pay');
    await page.getByText('Payment complete').waitFor();
    // The two units of this checkout are paid and numbered after the clinic's earlier ones.
    const key = new URL(paymentUrl).pathname.split('/').at(-1);
    const units = cloud.store.collection<{ checkoutId: string; status: string; ordinal: number }>('deviceOrders').filter((o) => o.checkoutId === key);
    expect(units.map((o) => [o.status, o.ordinal])).toEqual([
      ['PENDING', 4],
      ['PENDING', 5],
    ]);
    await page.close();
  });
});

describe('dashboard scatter', () => {
  it("the chart chunk loads only when the biological-age card renders", async () => {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    const scripts: string[] = [];
    page.on('request', (request) => {
      if (request.resourceType() === 'script') scripts.push(new URL(request.url()).pathname);
    });
    await page.goto(`${harness.url}?scene=dashboard`);
    await page.waitForFunction(() => typeof (window as unknown as HarnessWindow).__answerOverview === 'function');
    await page.waitForTimeout(400);
    const chunk = () => scripts.filter((p) => p.includes('AgeScatterChart'));
    expect(chunk()).toEqual([]);
    await page.evaluate(() => {
      const metric = (value: number) => ({ value, previous: value });
      (window as unknown as HarnessWindow).__answerOverview!({
        summary: { scans: metric(3), patients: metric(3), avgVyqScore: metric(60), avgScanSeconds: metric(90), clinicians: metric(1), returningPatientsPct: metric(0) },
        trend: [{ start: new Date().toISOString(), scans: 3, avgScore: 60 }],
        range: { bucket: 'hour' },
        mix: [],
        readiness: [],
        operators: { operators: [], kioskScans: 0 },
        recentScans: [],
        attention: [],
        biologicalAge: {
          points: [
            { chronologicalAge: 40, biologicalAge: 46, gap: 6 },
            { chronologicalAge: 52, biologicalAge: 51, gap: -1 },
            { chronologicalAge: 30, biologicalAge: 25, gap: -5 },
          ],
          avgGap: 0,
          olderShare: 33,
          youngerShare: 33,
        },
        fleet: [],
      });
    });
    await expect.poll(() => chunk().length, { timeout: 10_000 }).toBe(1);
    // One marker per patient across the three series; the diagonal draws none.
    await expect.poll(() => page.locator('.dash-scatter .apexcharts-series-markers .apexcharts-marker, .dash-scatter .apexcharts-scatter .apexcharts-marker').count(), { timeout: 10_000 }).toBeGreaterThanOrEqual(3);
    expect(await page.locator('.dash-scatter').textContent()).toContain('Actual age');
    await page.close();
  });
});
