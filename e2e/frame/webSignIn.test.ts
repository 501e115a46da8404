// The web build in Debian's Chromium on 127.0.0.1: Google and Apple sign-in round trips
// through the fake provider pages back to "/auth/callback", and the same return address
// opened again.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium, serveWebBuild, type Harness } from '../lib/chromium';
import { startStandins, type Standins } from '../lib/standins';

let standins: Standins;
let server: Harness;
let browser: Browser;
let web: string;

beforeAll(async () => {
  standins = await startStandins();
  server = await serveWebBuild();
  web = server.url;
  standins.cloud.allowReturnOrigin(web);
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
  await server?.close();
  await standins?.stop();
});

async function openPage(): Promise<{ page: Page; visited: string[]; close(): Promise<void> }> {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.addInitScript((settings) => {
    Object.defineProperty(window, '__velmoraTestSettings', { value: Object.freeze(settings) });
  }, standins.settings);
  const visited: string[] = [];
  page.on('framenavigated', (frame) => {
    if (frame === page.mainFrame()) visited.push(frame.url());
  });
  return { page, visited, close: () => context.close() };
}

const returns = (visited: string[]) => visited.filter((u) => u.startsWith(`${web}/auth/callback`) && u !== `${web}/auth/callback`);

describe.each([
  ['google', 'google-sign-in', { sub: '110000000000000000077', email: 'gia@clinic.test', name: 'Gia' }],
  ['apple', 'apple-sign-in', { sub: '000077.apple.ava', email: 'ava@clinic.test', name: 'Ava' }],
] as const)('%s on the web', (provider, button, account) => {
  test('round trip to "/auth/callback", the bare path left; the same return again has expired', async () => {
    standins.cloud.store.seed({
      users: [{ email: account.email, full_name: account.name, active: true }],
      organizations: [{ id: provider === 'google' ? 201 : 202, name: `${account.name} Clinic` }],
    });
    const user = standins.cloud.store.collection('users').find((u) => u.email === account.email)!;
    standins.cloud.store.seed({ memberships: [{ userId: user.id, organizationId: provider === 'google' ? 201 : 202, role: 'owner' }] });
    standins.cloud.providers.next(provider, { account });

    const { page, visited, close } = await openPage();
    try {
      await page.goto(`${web}/auth/login`);
      await page.locator(`[data-testid="${button}"]`).click();
      // The codes leave the address bar before the sign-in finishes.
      await page.waitForURL(`${web}/auth/callback`, { timeout: 20_000 });
      await page.waitForURL(`${web}/dashboard`, { timeout: 20_000 });
      const [back] = returns(visited);
      expect(back).toBeDefined();
      if (provider === 'apple') expect(new URLSearchParams(new URL(back).hash.slice(1)).get('provider')).toBe('apple');
      else expect(new URL(back).searchParams.get('code')).toBeTruthy();
      // The signed-in frame's user menu names the account and signs out.
      await page.getByRole('button', { name: 'User menu' }).click();
      await expect.poll(() => page.locator('[role="menu"] .user-menu-email').textContent()).toBe(account.email);
      await page.getByRole('menu').getByRole('button', { name: 'Sign Out' }).click();
      await page.waitForURL(`${web}/auth/login`);
      await page.goto(back);
      await page.waitForURL(`${web}/auth/login`, { timeout: 20_000 });
      await expect.poll(() => page.getByRole('alert').textContent()).toBe('This sign-in link has expired. Please try again.');
    } finally {
      await close();
    }
  });
});
