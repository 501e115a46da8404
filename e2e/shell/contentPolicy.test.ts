// The interface's documents under their content-security policy in the real window: an
// inline script put into the page, eval, and a connection, a frame or an object of an origin
// the build does not list are refused; what the interface needs (its own files and modules,
// the listed cloud origin, data: images) still works.
import { createServer, type Server } from 'node:http';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { launchVelmora, removeDirs, waitForPage, type Velmora } from '../lib/velmora';
import { startStandins, type Standins } from '../lib/standins';

let display: PrivateDisplay;
let standins: Standins;
let app: Velmora;
// A server of no listed origin, open to every caller (CORS), that counts what reaches it.
let foreign: Server;
let foreignOrigin = '';
let reached: string[] = [];

beforeAll(async () => {
  standins = await startStandins({ identity: false });
  display = await startDisplay();
  foreign = createServer((req, res) => {
    reached.push(req.url ?? '');
    res.setHeader('access-control-allow-origin', '*');
    res.setHeader('content-type', 'text/html');
    res.end('<!doctype html><p>foreign</p>');
  });
  await new Promise<void>((resolve) => foreign.listen(0, '127.0.0.1', resolve));
  const address = foreign.address();
  foreignOrigin = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
  app = await launchVelmora({ display: display.display, settings: standins.settings });
  await waitForPage(app);
});
afterAll(async () => {
  await app?.quit();
  if (app) removeDirs(app.dirs);
  foreign?.close();
  await standins?.stop();
  await display?.stop();
});

/** Runs `source` (which may await) in the page; resolves with its value and the directives it violated. */
function inPage<T>(source: string): Promise<{ value: T; violated: string[] }> {
  return app.session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const violated = [];
     const note = (e) => violated.push(e.effectiveDirective);
     document.addEventListener('securitypolicyviolation', note);
     (async () => { ${source} })().then(
       async (value) => {
         // Violation events are queued as tasks: let them arrive.
         await new Promise((r) => setTimeout(r, 300));
         document.removeEventListener('securitypolicyviolation', note);
         done({ value, violated });
       },
       (error) => done({ value: 'threw ' + String(error), violated }),
     );`,
  );
}

test('the documents are served with the policy: scripts of the own origin and by hash, connections to the listed origins', async () => {
  const { value } = await inPage<string>(`return (await fetch('/index.html')).headers.get('content-security-policy');`);
  const cloud = new URL(standins.settings.VITE_API_BASE).origin;
  expect(value).toMatch(/^default-src 'self'; script-src 'self'( 'sha256-[A-Za-z0-9+/]+=*')+; /);
  expect(value).toContain(`connect-src 'self' ${cloud} `);
  expect(value).toContain(`${new URL(standins.settings.VITE_AUTH_ORIGIN).origin}`);
  expect(value).not.toContain(foreignOrigin);
  expect(value).toContain("object-src 'none'; frame-src 'self'");
});

test.each([
  [
    'an inline script put into the page',
    `const s = document.createElement('script'); s.textContent = 'window.__inlineRan = true;'; document.head.append(s);
     return window.__inlineRan === true ? 'ran' : 'refused';`,
    'script-src-elem',
  ],
  ['eval', `try { return eval('1 + 1') === 2 ? 'ran' : 'odd'; } catch (e) { return e instanceof EvalError ? 'refused' : String(e); }`, 'script-src'],
  [
    'a fetch to an origin the build does not list',
    `try { await fetch(arguments[0] + '/fetch'); return 'ran'; } catch (e) { return e instanceof TypeError ? 'refused' : String(e); }`,
    'connect-src',
  ],
  [
    'a frame of another origin',
    `const f = document.createElement('iframe'); f.src = arguments[0] + '/frame'; document.body.append(f);
     await new Promise((r) => setTimeout(r, 500)); f.remove(); return 'refused';`,
    'frame-src',
  ],
  [
    'an object of another origin',
    `const o = document.createElement('object'); o.data = arguments[0] + '/object'; document.body.append(o);
     await new Promise((r) => setTimeout(r, 500)); o.remove(); return 'refused';`,
    'object-src',
  ],
])('%s is refused', async (_, body, directive) => {
  reached = [];
  const { value, violated } = await inPage<string>(body.replaceAll('arguments[0]', JSON.stringify(foreignOrigin)));
  expect(value).toBe('refused');
  expect(violated).toContain(directive);
  expect(reached).toEqual([]);
});

test('what the interface needs still works: its own files and modules, the listed cloud origin, data: images', async () => {
  const { value, violated } = await inPage<Record<string, unknown>>(
    `const own = await fetch('/content-policy.json');
     const health = await fetch(arguments[0]);
     const module = await import(document.querySelector('script[type=module]').src).then(() => 'loaded', (e) => String(e));
     const image = await new Promise((resolve) => {
       const i = new Image();
       i.onload = () => resolve('loaded');
       i.onerror = () => resolve('refused');
       i.src = 'data:image/gif;base64,R0lGODlhAQABAAAAACw=';
     });
     return { own: own.status, health: health.status, module, image };`.replaceAll('arguments[0]', JSON.stringify(standins.settings.VITE_HEALTH_URL)),
  );
  expect(value).toEqual({ own: 200, health: 200, module: 'loaded', image: 'loaded' });
  expect(violated).toEqual([]);
});
