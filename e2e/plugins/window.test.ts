// The main-window operations of the kiosk lock, read back from the X properties the
// window manager sees.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { eventually, testDesktop, type TestDesktop } from './desktop';
import { ProgramSession, programPath } from './session';
import { startStandins, type Standins } from '../lib/standins';
import { MWM_FUNC_CLOSE, MWM_FUNC_MAXIMIZE, MWM_FUNC_MINIMIZE, MWM_FUNC_RESIZE, ON_EVERY_DESKTOP, offersFunction } from '../lib/x11';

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

  it('the kiosk lock, in the order the kiosk page uses, ends full-screen, above and off the taskbar; the unlock maximizes the window again', async () => {
    await desktop.x11.wmctrl('-i', '-r', window, '-b', 'add,maximized_vert,maximized_horz');
    await until(() => has('MAXIMIZED_VERT', 'MAXIMIZED_HORZ'));
    for (const [command, value] of LOCK) await set(command, value);
    await until(() => has('FULLSCREEN', 'ABOVE', 'SKIP_TASKBAR'));
    expect(await isFullscreen()).toBe(true);
    // Taking away resize and maximize made openbox unmaximize the window behind the full screen.
    expect(await hasNone('MAXIMIZED_VERT', 'MAXIMIZED_HORZ')).toBe(true);
    // And the unlock, in its order.
    for (const [command, value] of UNLOCK) await set(command, value);
    await until(() => hasNone('FULLSCREEN', 'ABOVE', 'SKIP_TASKBAR'));
    await until(() => has('MAXIMIZED_VERT', 'MAXIMIZED_HORZ'));
  });

  it('a window left partly off screen before the lock comes back whole inside the screen', async () => {
    await desktop.x11.wmctrl('-i', '-r', window, '-b', 'remove,maximized_vert,maximized_horz');
    await until(() => hasNone('MAXIMIZED_VERT', 'MAXIMIZED_HORZ'));
    await desktop.x11.wmctrl('-i', '-r', window, '-e', '0,201,208,1600,1000');
    await until(async () => (await desktop.x11.frame(window)).y === 208);
    const before = await desktop.x11.frame(window);
    expect(before.y + before.height).toBeGreaterThan(1080);
    for (const [command, value] of LOCK) await set(command, value);
    await until(() => has('FULLSCREEN'));
    for (const [command, value] of UNLOCK) await set(command, value);
    await until(() => hasNone('FULLSCREEN'));
    // Only moved as far as it must to be wholly on the 1920 × 1080 screen: the left edge and
    // the size stay, the bottom edge meets the screen's.
    const wanted = { ...before, y: 1080 - before.height };
    const last = await eventually(async () => {
      const f = await desktop.x11.frame(window);
      return JSON.stringify(f) === JSON.stringify(wanted) ? f : undefined;
    }).catch(() => desktop.x11.frame(window));
    expect(last).toEqual(wanted);
    expect(await has('MAXIMIZED_VERT')).toBe(false);
    await desktop.x11.wmctrl('-i', '-r', window, '-b', 'add,maximized_vert,maximized_horz');
    await until(() => has('MAXIMIZED_VERT', 'MAXIMIZED_HORZ'));
  });
});

const LOCK = [
  ['set_fullscreen', true],
  ['set_decorations', false],
  ['set_closable', false],
  ['set_resizable', false],
  ['set_minimizable', false],
  ['set_skip_taskbar', true],
  ['set_always_on_top', true],
  ['set_maximizable', false],
] as const;
const UNLOCK = LOCK.map(([command, value]) => [command, !value] as const);

describe.skipIf(!programPath())('a window that may not be minimized, above the others', () => {
  const others: { stop(): void }[] = [];
  beforeAll(async () => {
    if (!program) return;
    for (const [command, value] of LOCK) await set(command, value);
    await until(() => has('FULLSCREEN', 'ABOVE'));
  });
  afterAll(async () => {
    for (const other of others) other.stop();
    if (!program) return;
    for (const [command, value] of UNLOCK) await set(command, value);
    await desktop.x11.wmctrl('-s', '0');
  });

  const xid = () => Number.parseInt(window, 16);
  const held = () => desktop.x11.held(window);

  it.each([
    ['"show desktop" (Super+D)', () => desktop.x11.xdotool('key', 'super+d')],
    ['iconify', () => desktop.x11.minimize(window)],
    ['a switch to another desktop (Ctrl+Alt+Right)', () => desktop.x11.xdotool('key', 'ctrl+alt+Right')],
    ['being sent to another desktop', () => desktop.x11.wmctrl('-i', '-r', window, '-t', '3')],
    [
      'a window of another program taking the focus',
      async () => {
        others.push(await desktop.x11.otherProgram());
      },
    ],
  ])('%s: the window is back on screen, above and focused', async (_, act) => {
    await until(held);
    await act();
    await until(held);
  });

  it('once it may be minimized again and is no longer above, it minimizes and stays minimized', async () => {
    for (const [command, value] of UNLOCK) await set(command, value);
    await until(() => hasNone('FULLSCREEN', 'ABOVE'));
    expect(await desktop.x11.desktopOf(window)).not.toBe(ON_EVERY_DESKTOP);
    await desktop.x11.minimize(window);
    await until(() => has('HIDDEN'));
    await new Promise((r) => setTimeout(r, 1000));
    expect(await has('HIDDEN')).toBe(true);
    expect(await desktop.x11.viewable(window)).toBe(false);
    await desktop.x11.xdotool('windowactivate', '--sync', String(xid()));
    await until(() => hasNone('HIDDEN'));
  });
});
