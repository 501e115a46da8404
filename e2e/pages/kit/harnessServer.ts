// The kit's harness page talks to a recording stand-in instead of the cloud API.
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startHarness as startPageHarness, type Harness } from '../../lib/chromium';

const harnessDir = fileURLToPath(new URL('./harness/', import.meta.url));

export type { Harness };

export function startHarness(): Promise<Harness> {
  return startPageHarness(harnessDir, {
    alias: [{ find: /^.*\/frame\/api\/apiClient$/, replacement: join(harnessDir, 'recordingApi.ts') }],
  });
}
