// Window `main` as the window manager sees it: maximized, titled, its restored and
// minimum sizes, its context menu, black before the page paints, the end of the process
// with it (and a page's close request), and a web process that ends.
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { launchVelmora, processGone, removeDirs, until, waitForPage, type Velmora } from '../lib/velmora';
import { descendants } from '../lib/processTree';
import { X11 } from '../lib/x11';
import { startStandins, type Standins } from '../lib/standins';

let display: PrivateDisplay;
let x11: X11;
let standins: Standins;
beforeAll(async () => {
  standins = await startStandins({ identity: false });
  display = await startDisplay();
  x11 = new X11(display.display);
});
afterAll(async () => {
  await standins?.stop();
  await display?.stop();
});

describe('window main', () => {
  let app: Velmora;
  let wid: string;
  beforeAll(async () => {
    app = await launchVelmora({ display: display.display, settings: standins.settings });
    wid = await x11.waitForWindow(app.pid);
    await waitForPage(app);
  });
  afterAll(async () => {
    await app?.quit();
    if (app) removeDirs(app.dirs);
  });

  test('opens maximized, titled "Velmora", with the 32 × 32 default icon', async () => {
    expect(await x11.title(wid)).toBe('Velmora');
    expect(await x11.iconSizes(wid)).toEqual(['32x32']);
    const state = await until(() => x11.state(wid), (s) => s.includes('MAXIMIZED_VERT') && s.includes('MAXIMIZED_HORZ'));
    expect(state).toEqual(expect.arrayContaining(['MAXIMIZED_VERT', 'MAXIMIZED_HORZ']));
  });

  test('restored, its client area is 1200 × 600', async () => {
    await x11.wmctrl('-i', '-r', wid, '-b', 'remove,maximized_vert,maximized_horz');
    const size = await until(() => x11.clientSize(wid), (s) => s.width === 1200 && s.height === 600);
    expect(size).toEqual({ width: 1200, height: 600 });
  });

  test('cannot be made smaller than 300 × 400', async () => {
    await x11.wmctrl('-i', '-r', wid, '-e', '0,-1,-1,100,100');
    const size = await until(() => x11.clientSize(wid), (s) => s.width !== 1200 || s.height !== 600);
    expect(size).toEqual({ width: 300, height: 400 });
  });

  test('has no menu bar of its own: the page fills the client area', async () => {
    await x11.wmctrl('-i', '-r', wid, '-e', '0,-1,-1,800,500');
    await until(() => x11.clientSize(wid), (s) => s.width === 800 && s.height === 500);
    const inner = await until(
      () => app.session.execute<[number, number]>('return [window.innerWidth, window.innerHeight]'),
      ([w, h]) => w === 800 && h === 500,
    );
    expect(inner).toEqual([800, 500]);
  });

  // Right clicks at window coordinates; the menus open afterwards, without those open before.
  async function menusAfterRightClick(x: number, y: number): Promise<string[]> {
    const before = await x11.openMenus();
    await x11.xdotool('mousemove', '--window', String(Number.parseInt(wid, 16)), String(x), String(y), 'click', '3');
    // A menu shows within a moment of the click; none must show in a few of them.
    const opened = await until(
      async () => (await x11.openMenus()).filter((id) => !before.includes(id)),
      (ids) => ids.length > 0,
      1500,
    );
    await x11.xdotool('key', 'Escape');
    await until(async () => (await x11.openMenus()).filter((id) => !before.includes(id)), (ids) => ids.length === 0);
    return opened;
  }

  test('a right click opens a menu in a text field and none elsewhere', async () => {
    await x11.wmctrl('-i', '-r', wid, '-e', '0,-1,-1,800,500');
    await app.session.execute(
      `const field = document.createElement('input');
       field.id = 'menu-field';
       Object.assign(field.style, { position: 'fixed', left: '100px', top: '100px', width: '200px', height: '30px', zIndex: '2147483647' });
       document.body.append(field);`,
    );
    // Outside any field WebKit would offer Back, Forward, Stop and Reload.
    expect(await menusAfterRightClick(500, 300)).toEqual([]);
    expect((await menusAfterRightClick(150, 115)).length).toBeGreaterThan(0);
    await app.session.execute(`document.getElementById('menu-field').remove();`);
  });

  test('closing it ends the process within 2 s', async () => {
    const started = Date.now();
    await x11.wmctrl('-i', '-c', wid);
    await until(async () => processGone(app.pid), (gone) => gone, 2000);
    expect(processGone(app.pid)).toBe(true);
    expect(Date.now() - started).toBeLessThan(2000);
  });
});

test("a page's window.close() is refused while the window may not be closed, and ends the program once it may", async () => {
  const app = await launchVelmora({ display: display.display, settings: standins.settings });
  try {
    await waitForPage(app);
    expect(await app.call('plugin:window|set_closable', { value: false })).toEqual({ ok: null });
    await app.session.execute('window.close();');
    // Closing is asked at once; a window that went would take the page with it.
    await new Promise((r) => setTimeout(r, 1000));
    expect(processGone(app.pid)).toBe(false);
    expect(await app.session.execute('return location.protocol;')).toBe('app:');
    expect(await app.call('plugin:window|set_closable', { value: true })).toEqual({ ok: null });
    await app.session.execute('window.close();').catch(() => undefined);
    expect(await until(async () => processGone(app.pid), (gone) => gone, 5000)).toBe(true);
  } finally {
    await app.quit();
    removeDirs(app.dirs);
  }
});

test('shows opaque black while index.html is still on its way', async () => {
  const app = await launchVelmora({ display: display.display, settings: standins.settings, env: { VELMORA_TEST_DELAY_INDEX_MS: '6000' } });
  try {
    const wid = await x11.waitForWindow(app.pid);
    await until(() => x11.state(wid), (s) => s.includes('MAXIMIZED_VERT'));
    await new Promise((r) => setTimeout(r, 700));
    const shot = await x11.capture(wid);
    expect(shot.width).toBeGreaterThan(1000);
    const colours = new Set<string>();
    for (let y = 0; y < shot.height; y += 17) for (let x = 0; x < shot.width; x += 13) colours.add(shot.pixel(x, y).join(','));
    expect([...colours]).toEqual(['0,0,0']);
  } finally {
    await app.quit();
    removeDirs(app.dirs);
  }
});

test('a web process that ends leaves a line in the log, and the lost page names it', async () => {
  const app = await launchVelmora({ display: display.display, settings: standins.settings });
  try {
    await waitForPage(app);
    const web = descendants(app.pid).filter((pid) => readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('WebKitWebProcess'));
    expect(web.length).toBeGreaterThan(0);
    for (const pid of web) process.kill(pid, 'SIGKILL');
    const lost = await until(
      () => app.session.execute('return 1;').then(() => '', (error: unknown) => String(error)),
      (message) => message !== '',
      10_000,
    );
    expect(lost).toContain('window main: its web process ended (crashed)');
  } finally {
    await app.quit();
    removeDirs(app.dirs);
  }
});
