// The operating-system global as the real program's page sees it, and the os commands.
import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { testDesktop, type TestDesktop } from './desktop';
import { ProgramSession, programPath } from './session';
import { startStandins, type Standins } from '../lib/standins';

const program = programPath();
let desktop: TestDesktop;

let standins: Standins;
beforeAll(async () => {
  standins = await startStandins({ identity: false });
  if (program) desktop = await testDesktop(program, standins.settings);
});
afterAll(async () => {
  await desktop?.remove();
  await standins?.stop();
});

describe.skipIf(!programPath())('operating-system information', () => {
  it('publishes the Linux facts as a frozen page global and answers them as commands', async () => {
    const uname = (flag: string) => execFileSync('uname', [flag], { encoding: 'utf8' }).trim();
    const facts = {
      platform: 'linux',
      os_type: 'linux',
      family: 'unix',
      version: uname('-r'),
      arch: uname('-m'),
      exe_extension: '',
      eol: '\n',
    };
    const session = await ProgramSession.start(program, [], desktop.env);
    try {
      const seen = await session.script<{ value: unknown; frozen: boolean; after: unknown }>(
        `const done = arguments[0];
         const value = JSON.parse(JSON.stringify(window.__velmoraOs));
         try { window.__velmoraOs = { platform: 'web' }; } catch (_) {}
         try { window.__velmoraOs.platform = 'web'; } catch (_) {}
         done({ value, frozen: Object.isFrozen(window.__velmoraOs), after: window.__velmoraOs.platform });`,
      );
      expect(seen).toEqual({ value: facts, frozen: true, after: 'linux' });
      for (const [name, want] of Object.entries(facts).filter(([k]) => k !== 'eol'))
        expect(await session.invoke(`plugin:os|${name}`)).toEqual({ ok: want });
    } finally {
      await session.close();
    }
  });
});
