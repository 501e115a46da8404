// The web build in Chromium on 127.0.0.1: what the document shows before any interface
// script runs, and where Google and Apple sign-in send the page.
import { createHash } from 'node:crypto';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { launchChromium, serveWebBuild, webBuildExists, type Harness } from '../../lib/chromium';
import { startStandins, type Standins } from '../../lib/standins';

// The built interface, as a web deployment serves it (unknown paths get index.html).
const built = webBuildExists();

let server: Harness;
let web: { origin: string };
let standins: Standins;
let browser: Browser;
beforeAll(async () => {
  if (!built) return;
  server = await serveWebBuild();
  web = { origin: server.url };
  standins = await startStandins({ identity: false });
  standins.cloud.allowReturnOrigin(web.origin);
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
  await standins?.stop();
  await server?.close();
});

const SIGNED_IN = JSON.stringify({ user: JSON.stringify({ id: 7, email: 'staff@clinic.test' }) });
const NO_ID = JSON.stringify({ user: JSON.stringify({ email: 'staff@clinic.test' }) });

describe.skipIf(!built)('before the interface scripts run', () => {
  test.each([
    ['/', null, true],
    ['/', NO_ID, true],
    ['/', '{not json', true],
    ['/', JSON.stringify({ user: 'null' }), true],
    ['/', SIGNED_IN, false],
    ['/auth', null, false],
    ['/auth/login', null, true],
    ['/auth/login/', SIGNED_IN, true],
    ['/patients', null, false],
  ])('%s with stored session %s: "auth-boot" %s, the web splash painted', async (path, stored, authBoot) => {
    const page = await browser.newPage();
    try {
      // Only the inline boot script may run.
      await page.route('**/*.{js,tsx,mjs}', (route) => route.abort());
      if (stored !== null) await page.addInitScript((value) => localStorage.setItem('persist:auth', value), stored);
      await page.goto(`${web.origin}${path}`);
      const state = await page.evaluate(() => {
        const shown = (selector: string) => {
          const el = document.querySelector(selector);
          if (!el) return false;
          const box = el.getBoundingClientRect();
          return getComputedStyle(el).display !== 'none' && box.width > 0 && box.height > 0;
        };
        const logo = document.querySelector<HTMLImageElement>('.startup-variant-web .startup-logo');
        return {
          authBoot: document.documentElement.classList.contains('auth-boot'),
          shell: document.documentElement.classList.contains('velmora-shell'),
          splash: shown('#startup-splash'),
          web: shown('.startup-variant-web'),
          app: shown('.startup-variant-app'),
          logo: !!logo && logo.complete && logo.naturalWidth > 0,
          background: getComputedStyle(document.documentElement).backgroundColor,
        };
      });
      expect(state).toMatchObject({ authBoot, shell: false, splash: true, web: true, app: false, logo: true });
      // The sign-in surface colour while the interface loads, black otherwise.
      expect(state.background).toBe(authBoot ? 'rgb(22, 32, 50)' : 'rgb(0, 0, 0)');
    } finally {
      await page.close();
    }
  });
});

const fromBase64url = (text: string) => Buffer.from(text, 'base64url').toString('utf8');

// The sign-in page with its buttons usable: the splash gone once the probe answered.
async function signInPage(): Promise<Page> {
  const page = await browser.newPage();
  await page.addInitScript((settings) => {
    (window as unknown as { __velmoraTestSettings: unknown }).__velmoraTestSettings = Object.freeze(settings);
  }, standins.settings);
  await page.goto(`${web.origin}/auth/login`);
  await page.waitForSelector('#startup-splash', { state: 'detached', timeout: 20_000 });
  await page.waitForSelector('[data-testid="google-sign-in"]:not([disabled])');
  return page;
}

// Follows the page to the provider, answers it there with a page that holds, and reads
// the stored attempt back on the way home (session storage survives in the tab).
async function leave(page: Page, provider: 'google' | 'apple', path: string): Promise<{ url: URL; attempt: Record<string, unknown> }> {
  const providerUrl = standins.settings.VITE_GOOGLE_AUTH_ORIGIN;
  let left = '';
  await page.route(`${providerUrl}${path}**`, async (route) => {
    left = route.request().url();
    await route.fulfill({ status: 200, contentType: 'text/html', body: '<p>provider</p>' });
  });
  await page.click(`[data-testid="${provider}-sign-in"]`);
  await page.waitForURL((u) => u.href.startsWith(providerUrl));
  await page.goBack();
  const key = `velmora.${provider}Attempt.sign-in`;
  const stored = await page.evaluate((k) => sessionStorage.getItem(k), key);
  expect(stored).not.toBeNull();
  return { url: new URL(left), attempt: JSON.parse(stored!) };
}

describe.skipIf(!built)('web sign-in leaves for the provider', () => {
  test('Google: back to the page origin\'s "/auth/callback", with the stored attempt\'s state and its challenge', async () => {
    const page = await signInPage();
    try {
      const { url, attempt } = await leave(page, 'google', '/o/oauth2/v2/auth');
      const q = url.searchParams;
      expect(q.get('redirect_uri')).toBe(`${web.origin}/auth/callback`);
      expect(q.get('state')).toBe(attempt.state);
      expect(q.get('code_challenge')).toBe(createHash('sha256').update(String(attempt.verifier)).digest('base64url'));
      expect(q.get('code_challenge_method')).toBe('S256');
    } finally {
      await page.close();
    }
  });

  test('Apple: back through the Apple return endpoint, the state carrying the origin, the nonce hashing the raw one', async () => {
    const page = await signInPage();
    try {
      const { url, attempt } = await leave(page, 'apple', '/auth/authorize');
      const q = url.searchParams;
      expect(q.get('redirect_uri')).toBe(`${standins.settings.VITE_AUTH_ORIGIN}/api/auth/apple/callback`);
      const state = q.get('state') ?? '';
      expect(state).toBe(attempt.state);
      const [token, origin] = state.split('.');
      expect(token).toMatch(/^[A-Za-z0-9_-]{43}$/);
      expect(fromBase64url(origin)).toBe(web.origin);
      expect(q.get('nonce')).toBe(createHash('sha256').update(String(attempt.rawNonce)).digest('hex'));
    } finally {
      await page.close();
    }
  });
});
