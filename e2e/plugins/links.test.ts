// Deep links, the opener and the authentication session of the real program, in a test
// desktop whose link handlers are recorders.
import { execFile, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { eventually, testDesktop, type TestDesktop } from './desktop';
import { ProgramSession, programPath } from './session';
import { startStandins, type Standins } from '../lib/standins';

const program = programPath();
const run = promisify(execFile);
const fileMask = (pid: number | 'self') => /Umask:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1];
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

describe.skipIf(!programPath())('deep links', () => {
  it('answers the link the program was started with from get_current; other schemes are ignored', async () => {
    for (const [arg, current] of [
      ['velmora://billing', ['velmora://billing']],
      ['velmorax://billing', null],
    ] as const) {
      const session = await ProgramSession.start(program, [arg], desktop.env);
      try {
        expect(await session.invoke('plugin:deep-link|get_current')).toEqual({ ok: current });
      } finally {
        await session.close();
      }
    }
  });

  it('hands a second launch with a link to the page as deep-link://new-url and focuses the window', async () => {
    const session = await ProgramSession.start(program, [], desktop.env);
    try {
      await session.listen('deep-link://new-url');
      const window = await desktop.x11.waitForWindow(session.pid);
      const second = spawnSync(program, ['velmora://billing'], { env: desktop.env, timeout: 10_000 });
      expect(second.status).toBe(0);
      const events = await eventually(async () => {
        const got = await session.events('deep-link://new-url');
        return got.length ? got : undefined;
      });
      expect(events).toEqual([['velmora://billing']]);
      const active = await eventually(async () =>
        (await desktop.x11.activeWindow()) === Number.parseInt(window, 16) ? true : undefined,
      );
      expect(active).toBe(true);
      // A link of another scheme is no deep link.
      spawnSync(program, ['velmorax://billing'], { env: desktop.env, timeout: 10_000 });
      await new Promise((r) => setTimeout(r, 500));
      expect(await session.events('deep-link://new-url')).toEqual([['velmora://billing']]);
    } finally {
      await session.close();
    }
  });
});

describe.skipIf(!programPath())('opener', () => {
  it('refuses file: and javascript: addresses and hands https: ones to the desktop', async () => {
    const session = await ProgramSession.start(program, [], desktop.env);
    try {
      expect(await session.invoke('plugin:opener|open_url', { url: 'file:///etc/passwd' })).toEqual({
        err: 'Not allowed to open url file:///etc/passwd',
      });
      expect(await session.invoke('plugin:opener|open_url', { url: 'javascript:alert(1)' })).toEqual({
        err: 'Not allowed to open url javascript:alert(1)',
      });
      expect(await session.invoke('plugin:opener|open_url', { url: 'https://example.com/e2e-opened' })).toEqual({
        ok: null,
      });
      await eventually(() => (desktop.opened().includes('https://example.com/e2e-opened') ? true : undefined));
      // The program keeps its own files owner-only; the user's browser gets the user's own mask.
      expect(desktop.launchMasks().at(-1)).toBe(fileMask('self'));
      expect(fileMask(session.pid)).toBe('0077');

      // A link meant for a new window goes to the desktop too; the program opens no window.
      await session.script(
        `const done = arguments[0];
         const a = document.createElement('a');
         a.href = 'https://example.com/e2e-clicked'; a.target = '_blank'; a.textContent = 'x';
         document.body.appendChild(a); a.click(); a.remove();
         window.open('https://example.com/e2e-window-open');
         done(null);`,
      );
      await eventually(() => (desktop.opened().includes('https://example.com/e2e-clicked') ? true : undefined));
      expect(await desktop.x11.windowsOf(session.pid)).toHaveLength(1);
      expect(desktop.opened()).not.toContain('https://example.com/e2e-window-open');

      // Which clicks leave the window: primary button, not handled by the page, no Super
      // or Alt, a new-window target or Control/Shift held, and one of the four schemes.
      const prevented = await session.script<string[]>(
        `const done = arguments[0];
         const cases = [
           ['https://example.com/c-ctrl', '', { ctrlKey: true }, false],
           ['https://example.com/c-shift', '', { shiftKey: true }, false],
           ['mailto:e2e@example.com', '_blank', {}, false],
           ['https://example.com/c-plain', '', {}, false],
           ['https://example.com/c-super', '_blank', { metaKey: true }, false],
           ['https://example.com/c-alt', '_blank', { altKey: true }, false],
           ['https://example.com/c-middle', '_blank', { button: 1 }, false],
           ['https://example.com/c-handled', '_blank', {}, true],
           ['file:///etc/hostname', '_blank', {}, false],
         ];
         const prevented = [];
         for (const [href, target, init, handled] of cases) {
           const a = document.createElement('a');
           a.href = href; a.target = target; a.textContent = href;
           if (handled) a.addEventListener('click', (e) => e.preventDefault());
           // The page's own fallback: a click nobody took is stopped here, so that the
           // window never navigates away during the test.
           document.body.appendChild(a);
           const event = new MouseEvent('click', { bubbles: true, cancelable: true, ...init });
           window.addEventListener('click', (e) => { if (!e.defaultPrevented) e.preventDefault(); else prevented.push(href); }, { once: true });
           a.dispatchEvent(event);
           a.remove();
         }
         done(prevented);`,
      );
      expect(prevented.sort()).toEqual(
        ['https://example.com/c-ctrl', 'https://example.com/c-shift', 'mailto:e2e@example.com', 'https://example.com/c-handled'].sort(),
      );
      await eventually(() =>
        ['https://example.com/c-ctrl', 'https://example.com/c-shift', 'mailto:e2e@example.com'].every((u) =>
          desktop.opened().includes(u),
        )
          ? true
          : undefined,
      );
      for (const refused of ['c-plain', 'c-super', 'c-alt', 'c-middle', 'c-handled', 'hostname'])
        expect(desktop.opened().some((u) => u.includes(refused))).toBe(false);
    } finally {
      await session.close();
    }
  });

  it('a real click with the Super key held stays in the program; without it the link goes to the desktop', async () => {
    const session = await ProgramSession.start(program, [], desktop.env);
    try {
      const window = String(Number.parseInt(await desktop.x11.waitForWindow(session.pid), 16));
      const xdotool = (...args: string[]) => run('xdotool', args, { env: desktop.env, timeout: 5_000 });
      const place = (href: string) =>
        session.script(
          `const [href, done] = arguments;
           document.getElementById('e2e-link')?.remove();
           const a = document.createElement('a');
           a.id = 'e2e-link'; a.href = href; a.target = '_blank'; a.textContent = href;
           a.style.cssText = 'position:fixed;left:0;top:0;width:300px;height:300px;display:block;z-index:2147483647;background:#fff';
           document.body.appendChild(a);
           requestAnimationFrame(() => done(null));`,
          [href],
        );
      await xdotool('windowactivate', '--sync', window);
      await xdotool('mousemove', '--window', window, '100', '100');

      await place('https://example.com/e2e-super-click');
      await xdotool('keydown', 'super');
      await xdotool('click', '1');
      await xdotool('keyup', 'super');
      await place('https://example.com/e2e-real-click');
      await xdotool('click', '1');
      await eventually(() => (desktop.opened().includes('https://example.com/e2e-real-click') ? true : undefined));
      expect(desktop.opened()).not.toContain('https://example.com/e2e-super-click');
      expect(await desktop.x11.windowsOf(session.pid)).toHaveLength(1);
    } finally {
      await session.close();
    }
  });
});

describe.skipIf(!programPath())('authentication session', () => {
  let server: Server;
  let base = '';
  beforeAll(async () => {
    // A fake authorization page: sends the browser back to the program's scheme, except
    // "/waiting", where the user never finishes.
    server = createServer((req, res) => {
      const url = new URL(req.url ?? '/', 'http://x');
      if (url.pathname === '/waiting') {
        res.writeHead(200, { 'content-type': 'text/html' });
        res.end('<p>Signing in…</p>');
        return;
      }
      const state = url.searchParams.get('state') ?? '';
      res.writeHead(302, { location: `velmora://auth/callback?code=fake-code&state=${state}` });
      res.end();
    });
    await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
    const address = server.address();
    base = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
  });
  afterAll(() => new Promise<void>((r) => server.close(() => r())));

  it('resolves with the callback that comes back through a second launch, not as a deep link', async () => {
    const session = await ProgramSession.start(program, [], desktop.env);
    try {
      await session.listen('deep-link://new-url');
      const answer = await session.invoke('plugin:auth-session|start', {
        authUrl: `${base}/authorize?state=s123`,
        callbackUrlScheme: 'velmora',
      });
      expect(answer).toEqual({ ok: 'velmora://auth/callback?code=fake-code&state=s123' });
      expect(await session.events('deep-link://new-url')).toEqual([]);
    } finally {
      await session.close();
    }
  });

  it('while a sign-in waits, another link of the scheme reaches the page and the real return still ends it', async () => {
    const session = await ProgramSession.start(program, [], desktop.env);
    try {
      await session.listen('deep-link://new-url');
      // The page "in the browser" never sends the user back on its own.
      const authUrl = `${base}/waiting?state=s456`;
      await session.script(
        `const [authUrl, done] = arguments;
         window.__e2eSignIn = { waiting: true };
         window.__velmoraNative
           .postMessage({ cmd: 'plugin:auth-session|start', args: { authUrl, callbackUrlScheme: 'velmora' } })
           .then((a) => (window.__e2eSignIn = a), (e) => (window.__e2eSignIn = { err: String(e) }));
         done(null);`,
        [authUrl],
      );
      await eventually(() => (desktop.opened().includes(authUrl) ? true : undefined));
      const signIn = () => session.script<unknown>('arguments[0](window.__e2eSignIn);');

      expect(spawnSync(program, ['velmora://billing'], { env: desktop.env, timeout: 10_000 }).status).toBe(0);
      const events = await eventually(async () => {
        const got = await session.events('deep-link://new-url');
        return got.length ? got : undefined;
      });
      expect(events).toEqual([['velmora://billing']]);
      expect(await signIn()).toEqual({ waiting: true });

      const callback = 'velmora://auth/callback?code=real-code&state=s456';
      expect(spawnSync(program, [callback], { env: desktop.env, timeout: 10_000 }).status).toBe(0);
      const answer = await eventually(async () => {
        const got = await signIn();
        return (got as { waiting?: boolean }).waiting ? undefined : got;
      });
      expect(answer).toEqual({ ok: callback });
      expect(await session.events('deep-link://new-url')).toEqual([['velmora://billing']]);
    } finally {
      await session.close();
    }
  });

  it('a new start cancels the one before', async () => {
    const session = await ProgramSession.start(program, [], desktop.env);
    try {
      const answers = await session.script<unknown[]>(
        `const done = arguments[0];
         const start = (url) => window.__velmoraNative.postMessage({ cmd: 'plugin:auth-session|start', args: { authUrl: url, callbackUrlScheme: 'velmora-e2e' } });
         const first = start('https://example.com/auth-1');
         const second = start('https://example.com/auth-2');
         first.then((a) => done([a]));`,
      );
      expect(String((answers[0] as { err: string }).err)).toContain('cancelled');
    } finally {
      await session.close();
    }
  });
});
