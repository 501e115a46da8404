// The records harness page and one Chromium, started once for the calling test file.
import { afterAll, beforeAll } from 'vitest';
import type { Browser } from 'playwright-core';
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
