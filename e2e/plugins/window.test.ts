// The main-window operations of the kiosk lock, read back from the X properties the
// window manager sees.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { eventually, testDesktop, type TestDesktop } from './desktop';
import { ProgramSession, programPath } from './session';
import { startStandins, type Standins } from '../lib/standins';
import { MWM_FUNC_CLOSE, MWM_FUNC_MAXIMIZE, MWM_FUNC_MINIMIZE, MWM_FUNC_RESIZE, offersFunction } from '../lib/x11';

const program = programPath();
let desktop: TestDesktop;
let session: ProgramSession;
let window = '';

let standins: Standins;
beforeAll(async () => {
  standins = await startStandins({ identity: false });
  if (!program) return;
  desktop = await testDesktop(program, standins.settings);
  session = await ProgramSession.start(program, [], desktop.env);
  window = await desktop.x11.waitForWindow(session.pid);
});
afterAll(async () => {
  await standins?.stop();
  await session?.close();
  await desktop?.remove();
});

const run = promisify(execFile);
const motif = () => desktop.x11.motifHints(window);
const offered = offersFunction;

async function set(command: string, value: boolean) {
  expect(await session.invoke(`plugin:window|${command}`, { value })).toEqual({ ok: null });
}

async function isFullscreen() {
  return ((await session.invoke('plugin:window|is_fullscreen')) as { ok: boolean }).ok;
}

const has = async (...atoms: string[]) => {
  const now = await desktop.x11.state(window);
  return atoms.every((a) => now.includes(a));
};
const hasNone = async (...atoms: string[]) => {
  const now = await desktop.x11.state(window);
  return atoms.every((a) => !now.includes(a));
};
const until = (probe: () => Promise<boolean>) => eventually(async () => ((await probe()) ? true : undefined));

describe.skipIf(!programPath())('window operations', () => {
  it('full-screen, always-on-top and skip-taskbar reach _NET_WM_STATE; is_fullscreen reads the live state', async () => {
    expect(await isFullscreen()).toBe(false);
    await set('set_fullscreen', true);
    await until(() => has('FULLSCREEN'));
    expect(await isFullscreen()).toBe(true);
    await set('set_always_on_top', true);
    await set('set_skip_taskbar', true);
    await until(() => has('ABOVE', 'SKIP_TASKBAR'));
    expect(await session.invoke('plugin:window|is_always_on_top')).toEqual({ ok: true });
    await set('set_always_on_top', false);
    await set('set_skip_taskbar', false);
    await set('set_fullscreen', false);
    await until(() => hasNone('ABOVE', 'SKIP_TASKBAR', 'FULLSCREEN'));
    expect(await isFullscreen()).toBe(false);
  });

  it('decorations, resizable, minimizable, maximizable and closable reach _MOTIF_WM_HINTS', async () => {
    await set('set_decorations', false);
    await until(async () => (await motif()).decorations === 0);
    for (const [command, bit] of [
      ['set_resizable', MWM_FUNC_RESIZE],
      ['set_minimizable', MWM_FUNC_MINIMIZE],
      ['set_maximizable', MWM_FUNC_MAXIMIZE],
      ['set_closable', MWM_FUNC_CLOSE],
    ] as const) {
      await set(command, false);
      await until(async () => !offered((await motif()).functions, bit));
    }
    expect(await session.invoke('plugin:window|is_closable')).toEqual({ ok: false });

    // While closable is off, the window manager's close request changes nothing.
    await desktop.x11.wmctrl('-i', '-c', window);
    await new Promise((r) => setTimeout(r, 700));
    expect(await desktop.x11.windowsOf(session.pid)).toEqual([window]);
    // Nor does Alt+F4 on the focused window.
    const xdotool = (...args: string[]) => run('xdotool', args, { env: desktop.env, timeout: 5_000 });
    await xdotool('windowactivate', '--sync', String(Number.parseInt(window, 16)));
    await xdotool('key', 'alt+F4');
    await new Promise((r) => setTimeout(r, 700));
    expect(await desktop.x11.windowsOf(session.pid)).toEqual([window]);

    for (const command of ['set_resizable', 'set_minimizable', 'set_maximizable', 'set_closable'])
      await set(command, true);
    await set('set_decorations', true);
    await until(async () => {
      const m = await motif();
      return m.decorations !== 0 && offered(m.functions, MWM_FUNC_CLOSE) && offered(m.functions, MWM_FUNC_RESIZE);
    });
  });

  it('leaving full-screen through the window manager sends a resize event', async () => {
    await session.listen('window://resize');
    await set('set_fullscreen', true);
    await until(isFullscreen);
    const before = (await session.events('window://resize')).length;
    await desktop.x11.wmctrl('-i', '-r', window, '-b', 'remove,fullscreen');
    await until(async () => !(await isFullscreen()));
    const events = await eventually(async () => {
      const got = await session.events('window://resize');
      return got.length > before ? got : undefined;
    });
    const last = events[events.length - 1] as { width: number; height: number };
    expect(last.width).toBeGreaterThan(0);
    expect(last.height).toBeGreaterThan(0);
  });

  it('the kiosk lock, in the order the kiosk page uses, ends full-screen, above and off the taskbar', async () => {
    for (const [command, value] of [
      ['set_fullscreen', true],
      ['set_decorations', false],
      ['set_closable', false],
      ['set_resizable', false],
      ['set_minimizable', false],
      ['set_skip_taskbar', true],
      ['set_always_on_top', true],
      ['set_maximizable', false],
    ] as const)
      await set(command, value);
    await until(() => has('FULLSCREEN', 'ABOVE', 'SKIP_TASKBAR'));
    expect(await isFullscreen()).toBe(true);
    // And the unlock, in its order.
    for (const [command, value] of [
      ['set_fullscreen', false],
      ['set_decorations', true],
      ['set_closable', true],
      ['set_resizable', true],
      ['set_minimizable', true],
      ['set_skip_taskbar', false],
      ['set_always_on_top', false],
      ['set_maximizable', true],
    ] as const)
      await set(command, value);
    await until(() => hasNone('FULLSCREEN', 'ABOVE', 'SKIP_TASKBAR'));
  });
});
