// Process restart of the real program when its program file cannot be run: the restart
// is refused and the running copy stays the one copy that later launches fold into.
import { spawnSync } from 'node:child_process';
import { chmodSync, copyFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { eventually, testDesktop, type TestDesktop } from './desktop';
import { ProgramSession, processesOf, programPath } from './session';
import { startStandins, type Standins } from '../lib/standins';

let desktop: TestDesktop;
let program = '';

let standins: Standins;
beforeAll(async () => {
  standins = await startStandins({ identity: false });
  if (!programPath()) return;
  desktop = await testDesktop(programPath(), standins.settings);
  const folder = join(desktop.home, 'app');
  mkdirSync(folder);
  program = join(folder, 'velmora');
  copyFileSync(programPath(), program);
  chmodSync(program, 0o755);
});
afterAll(async () => {
  await desktop?.remove();
  await standins?.stop();
});

describe.skipIf(!programPath())('process restart', () => {
  it('a restart that cannot run the program file is refused and keeps this copy the single one', async () => {
    const session = await ProgramSession.start(program, [], desktop.env);
    try {
      await session.listen('deep-link://new-url');
      chmodSync(program, 0o644);
      const answer = (await session.invoke('plugin:process|restart')) as { err?: string };
      expect(answer.err).toBe('Failed to restart: Permission denied');
      chmodSync(program, 0o755);
      // A later launch still folds into the running copy instead of starting a second one.
      const second = spawnSync(program, ['velmora://billing'], { env: desktop.env, timeout: 10_000 });
      expect(second.status).toBe(0);
      await eventually(async () => ((await session.events('deep-link://new-url')).length ? true : undefined));
      expect(processesOf(program)).toEqual([session.pid]);
    } finally {
      chmodSync(program, 0o755);
      await session.close();
    }
  });
});
