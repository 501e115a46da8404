// The kit's texts against their backgrounds, WCAG AA (4.5:1, 3:1 for large text): every control
// on the page ground and on a card, the six toasts and the message dialog, as Chromium paints
// them with the kit's own style sheets.
import { describe, expect, it } from 'vitest';
import { contrastMissesOf, fixedColour, missLines } from '../../lib/contrast';
import { advance, kitPages, openScene } from './pageTools';

const kit = kitPages();

describe('kit contrast', () => {
  it('every control, on the page and on a card, and every toast meets AA; only the fixed button colours fall short', async () => {
    const page = await openScene(kit, 'controls', { height: 2000 });
    await page.locator('.toast-card').nth(5).waitFor();
    await advance(page, 400);
    await page.waitForTimeout(400);
    const misses = await contrastMissesOf(page);
    expect(missLines(misses.filter((m) => !fixedColour(m)))).toEqual([]);
    expect(new Set(misses.filter(fixedColour).map((m) => m.text))).toEqual(new Set(['primary', 'info', 'danger', 'its value']));
    await page.close();
  });

  it('the message dialog of each kind meets AA', async () => {
    const page = await openScene(kit, 'controls');
    for (const type of ['info', 'warning', 'error'] as const) {
      await page.evaluate((kind) => {
        (window.__kit.dialog as { open(r: unknown): void }).open({ type: kind, title: `A ${kind} title`, message: 'A message under it.', buttons: [{ label: 'Later', severity: 'secondary' }] });
      }, type);
      await page.getByRole(type === 'info' ? 'dialog' : 'alertdialog').waitFor();
      await page.waitForTimeout(300);
      expect(missLines(await contrastMissesOf(page, '[role=dialog], [role=alertdialog]'))).toEqual([]);
    }
    await page.close();
  });
});
