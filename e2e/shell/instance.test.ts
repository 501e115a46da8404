// A second launch folds into the running copy, which brings window `main` back.
import { spawn } from 'node:child_process';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { launchVelmora, removeDirs, runEnv, until, velmoraBinary, waitForPage, type Velmora } from '../lib/velmora';
import { X11 } from '../lib/x11';
import { startStandins, type Standins } from '../lib/standins';

let display: PrivateDisplay;
let x11: X11;
let app: Velmora;

let standins: Standins;
beforeAll(async () => {
  standins = await startStandins({ identity: false });
  display = await startDisplay();
  x11 = new X11(display.display);
  app = await launchVelmora({ display: display.display, settings: standins.settings });
  await waitForPage(app);
});
afterAll(async () => {
  await standins?.stop();
  await app?.quit();
  if (app) removeDirs(app.dirs);
  await display?.stop();
});

test('with main minimised, a second launch exits 0 within 2 s and main becomes the active window', async () => {
  const wid = await x11.waitForWindow(app.pid);
  await x11.minimize(wid);
  expect(await until(() => x11.state(wid), (s) => s.includes('HIDDEN'), 5000)).toContain('HIDDEN');

  const started = Date.now();
  const second = spawn(velmoraBinary(), ['--from-second-launch'], {
    env: runEnv(display.display, app.dirs),
    stdio: 'ignore',
  });
  const code = await new Promise<number | null>((resolve) => {
    const timer = setTimeout(() => {
      second.kill('SIGKILL');
      resolve(null);
    }, 10_000);
    second.once('exit', (c) => {
      clearTimeout(timer);
      resolve(c);
    });
  });
  expect(code).toBe(0);
  expect(Date.now() - started).toBeLessThan(2000);

  const active = await until(() => x11.activeWindow(), (w) => w === parseInt(wid, 16), 2000);
  expect(active).toBe(parseInt(wid, 16));
  expect(await x11.state(wid)).not.toContain('HIDDEN');
  expect(await x11.windowsOf(app.pid)).toEqual([wid]);
  expect(await x11.windowsOf(second.pid!)).toEqual([]);
});
