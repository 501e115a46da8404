// The records harness page and one Chromium, started once for the calling test file.
import { afterAll, beforeAll } from 'vitest';
import type { Browser, CDPSession } from 'playwright-core';
import type { Alias } from 'vite';
import { launchChromium, startHarness, type Harness } from '../../lib/chromium';

export interface RecordPages {
  readonly url: string;
  readonly browser: Browser;
}

export function recordPages(): RecordPages {
  return recordPagesFor(new URL('./harness/', import.meta.url));
}

/** The same for another harness folder. */
export function recordPagesFor(harnessDir: URL, options: { alias?: Alias[] } = {}): RecordPages {
  let harness: Harness | undefined;
  let browser: Browser | undefined;
  beforeAll(async () => {
    harness = await startHarness(harnessDir, options);
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    await harness?.close();
  });
  return {
    get url() {
      if (!harness) throw new Error('harness not started');
      return harness.url;
    },
    get browser() {
      if (!browser) throw new Error('browser not started');
      return browser;
    },
  };
}

/** One finger from (x, y) straight down by `travel` px in small steps, then lifted. */
export async function pull(touch: CDPSession, x: number, y: number, travel: number): Promise<void> {
  await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  for (let moved = 2; moved <= travel; moved += 2) {
    await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y + moved }] });
  }
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
