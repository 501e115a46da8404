// Toast placement and timing, and the message dialog's focus and backdrop, in real Chromium.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { advance, kitPages, openScene } from './pageTools';

const kit = kitPages();

async function open(width: number, platform?: string): Promise<Page> {
  const page = await openScene(kit, 'feedback', { width, platform });
  await page.waitForFunction(() => Boolean((window as unknown as { __kit: { toast?: unknown } }).__kit.toast));
  return page;
}

describe('toasts', () => {
  it('sit 10 px from the top right, 25rem wide, stacked 0.5rem apart, and last their duration', async () => {
    const page = await open(1280);
    await page.evaluate(() => {
      const kit = (window as unknown as { __kit: { toast: { show(r: object): void } } }).__kit;
      kit.toast.show({ type: 'success', title: 'Saved', message: 'All good', duration: 0 });
      kit.toast.show({ type: 'error', title: 'Broken', duration: 6000 });
    });
    const cards = page.locator('.toast-card');
    await expect.poll(() => cards.count()).toBe(2);
    await advance(page, 400);
    const area = await page.locator('.p-toast.app-toast').boundingBox();
    expect(area).not.toBeNull();
    expect(area!.width).toBeCloseTo(400, 0);
    expect(area!.y).toBeCloseTo(10, 0);
    expect(1280 - (area!.x + area!.width)).toBeCloseTo(10, 0);
    const first = (await cards.nth(0).boundingBox())!;
    const second = (await cards.nth(1).boundingBox())!;
    expect(second.y - (first.y + first.height)).toBeCloseTo(8, 0);
    // A pointer resting on a card does not keep it.
    await page.mouse.move(first.x + 40, first.y + 10);

    await advance(page, 2500); // 2.9 s in
    expect(await cards.count()).toBe(2);
    await advance(page, 500); // past 3 s, plus the leave transition
    await advance(page, 400);
    // The leave transition itself runs on real time.
    await expect.poll(() => page.locator('.toast-card-title').allTextContents(), { timeout: 10_000 }).toEqual(['Broken']);
    await advance(page, 3000);
    await expect.poll(() => cards.count(), { timeout: 10_000 }).toBe(0);
    await page.close();
  });

  it('stretch across narrow windows from 10 px inside the left edge', async () => {
    const page = await open(600);
    await page.evaluate(() =>
      (window as unknown as { __kit: { toast: { warning(m: string): void } } }).__kit.toast.warning('Careful'),
    );
    await expect.poll(() => page.locator('.toast-card').count()).toBe(1);
    await advance(page, 400);
    const area = (await page.locator('.p-toast.app-toast').boundingBox())!;
    expect(area.x).toBeCloseTo(10, 0);
    expect(area.width).toBeCloseTo(580, 0);
    await page.close();
  });

  it('sit directly at the top inset on iOS', async () => {
    const page = await open(1280, 'ios');
    await page.evaluate(() => (window as unknown as { __kit: { toast: { show(r: object): void } } }).__kit.toast.show({ title: 'Hi' }));
    await expect.poll(() => page.locator('.toast-card').count()).toBe(1);
    await advance(page, 400);
    const area = (await page.locator('.p-toast.app-toast').boundingBox())!;
    expect(area.y).toBeCloseTo(0, 0);
    await page.close();
  });
});

describe('message dialog', () => {
  it('leaves the focus where it was, ignores a click on its backdrop and closes on Escape', async () => {
    const page = await open(1280);
    await page.focus('#before');
    await page.evaluate(() => {
      const kit = (window as unknown as { __kit: { dialog: { open(r: object): void }; actions: string[] } }).__kit;
      kit.dialog.open({
        title: 'Delete patient',
        message: 'Are you sure?',
        buttons: [
          { label: 'Yes', severity: 'danger', onClick: () => kit.actions.push('yes') },
          { label: 'No', severity: 'secondary', onClick: () => kit.actions.push('no') },
        ],
      });
    });
    const dialog = page.getByRole('alertdialog');
    await dialog.waitFor();
    await advance(page, 500);
    expect(await page.evaluate(() => document.activeElement?.id)).toBe('before');
    expect(await dialog.locator('button').allTextContents()).toEqual(['No', 'Yes']);

    const box = (await dialog.boundingBox())!;
    expect(box.width).toBeCloseTo(352, 0);
    // The mask fades in by a CSS animation, which runs on real time.
    await page.waitForTimeout(400);
    const maskColour = await page.locator('.message-dialog-mask').evaluate((el) => getComputedStyle(el).backgroundColor);
    expect(maskColour).toBe('rgba(0, 0, 0, 0.35)');

    await page.mouse.click(20, 20);
    await advance(page, 500);
    expect(await dialog.isVisible()).toBe(true);

    await page.keyboard.press('Escape');
    await advance(page, 500);
    // Its leave animation, like the mask's, runs on real time.
    await page.locator('.message-dialog').waitFor({ state: 'detached', timeout: 10_000 });
    expect(await page.evaluate(() => (window as unknown as { __kit: { actions: string[] } }).__kit.actions)).toEqual([]);
    await page.close();
  });

  // Its own width, min(22rem, 100vw - 32px), within the narrow-window cap of 90 % (400 px at most).
  it.each([
    [700, 352],
    [360, 324],
  ])('on a %s px window is %s px wide', async (width, expected) => {
    const page = await open(width);
    await page.evaluate(() =>
      (window as unknown as { __kit: { dialog: { open(r: object): void } } }).__kit.dialog.open({ title: 'Saved' }),
    );
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    // Layout width, untouched by the kit's zoom-in transition.
    expect(await dialog.evaluate((el) => (el as HTMLElement).offsetWidth)).toBe(expected);
    await page.close();
  });

  it('fades only the background of a hovered button', async () => {
    const page = await open(1280);
    await page.evaluate(() =>
      (window as unknown as { __kit: { dialog: { open(r: object): void } } }).__kit.dialog.open({
        title: 'Sure?',
        buttons: [
          { label: 'No', severity: 'secondary' },
          { label: 'Yes', severity: 'danger' },
          { label: 'Go' },
        ],
      }),
    );
    const looks: Record<string, [string, string, string]> = {};
    for (const label of ['No', 'Yes', 'Go']) {
      const button = page.getByRole('button', { name: label });
      await button.hover();
      // Colour transitions run on real time.
      await page.waitForTimeout(300);
      looks[label] = await button.evaluate((el) => {
        const style = getComputedStyle(el);
        return [style.backgroundColor, style.opacity, style.color];
      });
    }
    expect(looks).toEqual({
      No: ['rgba(255, 255, 255, 0.12)', '1', 'rgba(255, 255, 255, 0.85)'],
      Yes: ['rgba(255, 69, 58, 0.85)', '1', 'rgb(255, 255, 255)'],
      Go: ['rgba(10, 132, 255, 0.85)', '1', 'rgb(255, 255, 255)'],
    });
    await page.close();
  });

  it('runs a button\'s action after closing', async () => {
    const page = await open(1280);
    await page.evaluate(() => {
      const kit = (window as unknown as { __kit: { dialog: { open(r: object): void }; actions: string[] } }).__kit;
      kit.dialog.open({ title: 'Go?', buttons: [{ label: 'Go', onClick: () => kit.actions.push('go') }] });
    });
    await page.getByRole('button', { name: 'Go' }).click();
    await advance(page, 500);
    await page.locator('.message-dialog').waitFor({ state: 'detached', timeout: 10_000 });
    expect(await page.evaluate(() => (window as unknown as { __kit: { actions: string[] } }).__kit.actions)).toEqual(['go']);
    await page.close();
  });

  it('keeps the loading dialog open on Escape', async () => {
    const page = await open(1280);
    await page.evaluate(() =>
      (window as unknown as { __kit: { loading: { open(r: object): void } } }).__kit.loading.open({ message: 'Saving...' }),
    );
    await page.getByText('Saving...').waitFor();
    await page.keyboard.press('Escape');
    await advance(page, 500);
    expect(await page.getByText('Saving...').isVisible()).toBe(true);
    await page.close();
  });
});
