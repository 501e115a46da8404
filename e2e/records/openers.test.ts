// Addresses opened outside the program on a desktop that has no browser and no mail program:
// the real window tells the opener's failure as such, and what worked before it stands.
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, expect, test } from 'vitest';
import { until } from '../lib/velmora';
import { recordTools, seededWindow } from './recordsWindow';

const SCHEMES = ['http', 'https', 'mailto'];

/** A home whose desktop opens none of these schemes, whatever the machine has installed. */
function desktopWithoutHandlers(): { home: string; env: Record<string, string> } {
  const home = mkdtempSync(join(tmpdir(), 'velmora-no-handlers-'));
  const config = join(home, '.config');
  mkdirSync(config, { recursive: true });
  const claimed = new Set<string>();
  for (const folder of ['/usr/share/applications', '/usr/local/share/applications']) {
    let files: string[] = [];
    try {
      files = readdirSync(folder).filter((f) => f.endsWith('.desktop'));
    } catch {
      continue;
    }
    for (const file of files) {
      const types = /^MimeType=(.*)$/m.exec(readFileSync(join(folder, file), 'utf8'))?.[1] ?? '';
      if (SCHEMES.some((s) => types.includes(`x-scheme-handler/${s};`))) claimed.add(file);
    }
  }
  const removed = SCHEMES.map((s) => `x-scheme-handler/${s}=${[...claimed].join(';')};`).join('\n');
  writeFileSync(join(config, 'mimeapps.list'), `[Removed Associations]\n${removed}\n`);
  return { home, env: { HOME: home, XDG_CONFIG_HOME: config, XDG_DATA_HOME: join(home, '.local', 'share') } };
}

const desktop = desktopWithoutHandlers();
afterAll(() => rmSync(desktop.home, { recursive: true, force: true }));
const window = seededWindow('UTC', '/billing', () => desktop.env);
const { shows, press, go, toasts } = recordTools(
  () => window.app,
  () => window.standins,
);
const toastWith = (wanted: string) => until(toasts, (list) => list.some((t) => t.includes(wanted)), 15_000);

test('"Order" creates the order; the checkout page that cannot be opened is told as such, never as a failed order', async () => {
  expect(await shows('JQX600-0232847', 90_000)).toContain('JQX600-0232847');
  expect(await until(() => press('Order'), (ok) => ok, 15_000)).toBe(true);
  const checkout = await until(
    async () => window.standins.cloud.store.collection<{ key: string }>('checkouts').filter().at(-1),
    (c) => c !== undefined,
    15_000,
  );
  const address = `${window.standins.cloud.url}/checkout/${checkout!.key}`;
  const shown = await toastWith(`The address ${address} could not be opened: Failed to open url: `);
  expect(shown.join('\n')).toContain(`Error | The address ${address} could not be opened: Failed to open url: `);
  expect(shown.join('\n')).not.toContain('Could not start the order');
  expect(await shows('1 unit awaiting payment', 20_000)).toContain('1 unit awaiting payment');
  expect(await shows('Update order', 5000)).toContain('Update order');
  await window.app.session.execute(`document.querySelectorAll('.toast-card-dismiss').forEach((b) => b.click());`);
  expect(await until(toasts, (list) => list.length === 0, 10_000)).toEqual([]);
}, 180_000);

test('"Visit Website" on About says the website could not be opened', async () => {
  await go('/about');
  expect(await shows('Visit Website', 15_000)).toContain('Need Help?');
  expect(await press('Visit Website')).toBe(true);
  const site = /^VITE_PRODUCT_SITE_URL=(.*)$/m.exec(readFileSync(new URL('../../ui/.env', import.meta.url), 'utf8'))![1].trim();
  const shown = await toastWith(`The address ${site} could not be opened: Failed to open url: `);
  expect(shown.join('\n')).toContain(`Error | The address ${site} could not be opened: Failed to open url: `);
}, 60_000);
