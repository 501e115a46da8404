// The main-window operations of the kiosk lock, read back from the X properties the
// window manager sees.
import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { eventually, testDesktop, type TestDesktop } from './desktop';
import { ProgramSession, programPath, windowsOf, xprop } from './session';

const program = programPath();
let desktop: TestDesktop;
let session: ProgramSession;
let window = '';

beforeAll(async () => {
  if (!program) return;
  desktop = testDesktop(program);
  session = await ProgramSession.start(program, [], desktop.env);
  window = windowsOf(session.programPid(program))[0];
});
afterAll(async () => {
  await session?.close();
  desktop?.remove();
});

const state = () => xprop(window, '_NET_WM_STATE');
// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
const motif = () => {
  const numbers = xprop(window, '_MOTIF_WM_HINTS').split('=')[1] ?? '';
  const [flags, functions, decorations] = numbers.split(',').map((n: string) => Number(n.trim()));
  return { flags, functions, decorations };
};
const MWM_FUNC_ALL = 1;
const MWM_FUNC_RESIZE = 2;
const MWM_FUNC_MINIMIZE = 8;
const MWM_FUNC_MAXIMIZE = 16;
const MWM_FUNC_CLOSE = 32;
const offered = (functions: number, bit: number) =>
  functions & MWM_FUNC_ALL ? (functions & bit) === 0 : (functions & bit) !== 0;

async function set(command: string, value: boolean) {
  expect(await session.invoke(`plugin:window|${command}`, { value })).toEqual({ ok: null });
}

async function isFullscreen() {
  return ((await session.invoke('plugin:window|is_fullscreen')) as { ok: boolean }).ok;
}

describe.skipIf(!programPath())('window operations', () => {
  it('full-screen, always-on-top and skip-taskbar reach _NET_WM_STATE; is_fullscreen reads the live state', async () => {
    expect(await isFullscreen()).toBe(false);
    await set('set_fullscreen', true);
    await eventually(() => (state().includes('_NET_WM_STATE_FULLSCREEN') ? true : undefined));
    expect(await isFullscreen()).toBe(true);
    await set('set_always_on_top', true);
    await set('set_skip_taskbar', true);
    await eventually(() =>
      state().includes('_NET_WM_STATE_ABOVE') && state().includes('_NET_WM_STATE_SKIP_TASKBAR') ? true : undefined,
    );
    // GDK learns of the change from the window manager's property update.
    await eventually(async () => {
      const answer = (await session.invoke('plugin:window|is_always_on_top')) as { ok: boolean };
      return answer.ok ? true : undefined;
    });
    await set('set_always_on_top', false);
    await set('set_skip_taskbar', false);
    await set('set_fullscreen', false);
    await eventually(() =>
      !/_NET_WM_STATE_(ABOVE|SKIP_TASKBAR|FULLSCREEN)/.test(state()) ? true : undefined,
    );
    expect(await isFullscreen()).toBe(false);
  });

  it('decorations, resizable, minimizable, maximizable and closable reach _MOTIF_WM_HINTS', async () => {
    await set('set_decorations', false);
    await eventually(() => (motif().decorations === 0 ? true : undefined));
    for (const [command, bit] of [
      ['set_resizable', MWM_FUNC_RESIZE],
      ['set_minimizable', MWM_FUNC_MINIMIZE],
      ['set_maximizable', MWM_FUNC_MAXIMIZE],
      ['set_closable', MWM_FUNC_CLOSE],
    ] as const) {
      await set(command, false);
      await eventually(() => (!offered(motif().functions, bit) ? true : undefined));
    }
    expect(await session.invoke('plugin:window|is_closable')).toEqual({ ok: false });

    // While closable is off, the window manager's close request changes nothing.
    execFileSync('wmctrl', ['-i', '-c', window]);
    await new Promise((r) => setTimeout(r, 700));
    expect(windowsOf(session.programPid(program))).toEqual([window]);

    for (const command of ['set_resizable', 'set_minimizable', 'set_maximizable', 'set_closable'])
      await set(command, true);
    await set('set_decorations', true);
    await eventually(() => {
      const m = motif();
      return m.decorations !== 0 && offered(m.functions, MWM_FUNC_CLOSE) && offered(m.functions, MWM_FUNC_RESIZE)
        ? true
        : undefined;
    });
  });

  it('leaving full-screen through the window manager sends a resize event', async () => {
    await session.listen('window://resize');
    await set('set_fullscreen', true);
    await eventually(async () => ((await isFullscreen()) ? true : undefined));
    const before = (await session.events('window://resize')).length;
    execFileSync('wmctrl', ['-i', '-r', window, '-b', 'remove,fullscreen']);
    await eventually(async () => ((await isFullscreen()) === false ? true : undefined));
    const events = await eventually(async () => {
      const got = await session.events('window://resize');
      return got.length > before ? got : undefined;
    });
    const last = events[events.length - 1] as { width: number; height: number };
    expect(last.width).toBeGreaterThan(0);
    expect(last.height).toBeGreaterThan(0);
  });

  it('a kiosk lock keeps full-screen while the window is not resizable', async () => {
    // The order the kiosk page uses.
    await set('set_fullscreen', true);
    await set('set_decorations', false);
    await set('set_closable', false);
    await set('set_resizable', false);
    await set('set_minimizable', false);
    await set('set_skip_taskbar', true);
    await set('set_always_on_top', true);
    await set('set_maximizable', false);
    await eventually(() =>
      ['FULLSCREEN', 'ABOVE', 'SKIP_TASKBAR'].every((s) => state().includes(`_NET_WM_STATE_${s}`)) ? true : undefined,
    );
    expect(await isFullscreen()).toBe(true);
    for (const command of ['set_fullscreen', 'set_closable', 'set_resizable', 'set_minimizable', 'set_skip_taskbar', 'set_always_on_top'])
      await set(command, command === 'set_fullscreen' || command === 'set_skip_taskbar' || command === 'set_always_on_top' ? false : true);
    await set('set_decorations', true);
    await set('set_maximizable', true);
  });
});
