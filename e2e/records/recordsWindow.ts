// One signed-in window on the seeded clinics for the record suites: Ann Lee, owner of the
// first clinic, under a given time zone and the en_US locale; and the page tools they share.
import { afterAll, beforeAll } from 'vitest';
import type { LogEntry } from '../../standins/cloud/server.mjs';
import { clinicSeed } from '../../standins/cloud/seeds/clinics.mjs';
import { pageTools } from '../acquisition/pageTools';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { storeSignedInSession } from '../lib/signedIn';
import { startStandins, type Standins } from '../lib/standins';
import { launchVelmora, removeDirs, until, waitForPage, type Velmora } from '../lib/velmora';

export const ANN = {
  email: 'ann@clinic.test',
  user: { id: 1, email: 'ann@clinic.test', full_name: 'Ann Lee', first_name: 'Ann', last_name: 'Lee', system_role: 'user' },
  organization: { id: 1, name: 'Riverside Clinic', role: 'owner' },
};

export const ESCAPE = '\uE00C';

/** Starts the program signed in as Ann and opens `path`; the first identity state can take about 30 s. */
export async function openSignedIn(display: string, standins: Standins, tz: string, path: string, env: Record<string, string> = {}): Promise<Velmora> {
  const app = await launchVelmora({ display, settings: standins.settings, env: { LANG: 'en_US.UTF-8', LC_ALL: 'en_US.UTF-8', TZ: tz, ...env } });
  try {
    await waitForPage(app);
    await until(() => app.session.execute<string>('return location.pathname;'), (p) => p === '/auth/login', 20_000);
    await storeSignedInSession(app, standins, ANN);
    await app.session.navigate(`app://localhost${path}`);
    return app;
  } catch (error) {
    await app.quit();
    removeDirs(app.dirs);
    throw error;
  }
}

export async function closeWindow(app: Velmora | undefined): Promise<void> {
  if (!app) return;
  await app.quit();
  removeDirs(app.dirs);
}

export interface SeededWindow {
  readonly app: Velmora;
  readonly standins: Standins;
}

/** For the calling test file: its own display, the seeded stand-ins and one signed-in window at `path`. */
export function seededWindow(tz: string, path: string, env: () => Record<string, string> = () => ({})): SeededWindow {
  let display: PrivateDisplay | undefined;
  let standins: Standins | undefined;
  let app: Velmora | undefined;
  beforeAll(async () => {
    display = await startDisplay();
    standins = await startStandins({ seed: clinicSeed({ now: Date.now() }) });
    app = await openSignedIn(display.display, standins, tz, path, env());
  }, 180_000);
  afterAll(async () => {
    await closeWindow(app);
    await standins?.stop();
    await display?.stop();
  });
  return {
    get app() {
      if (!app) throw new Error('window not started');
      return app;
    },
    get standins() {
      if (!standins) throw new Error('stand-ins not started');
      return standins;
    },
  };
}

export function recordTools(app: () => Velmora, standins: () => Standins) {
  const tools = pageTools(app);
  const exec = <T = unknown>(script: string, args: unknown[] = []) => app().session.execute<T>(script, args);
  return {
    ...tools,
    exec,
    /** The requests the stand-in has seen for `method` and `path` (the request path, no query). */
    requests: (method: string, path: string | RegExp): LogEntry[] =>
      standins().cloud.log.filter((e) => e.method === method && (typeof path === 'string' ? e.path === path : path.test(e.path))),
    /** The texts of the toasts now shown, title and message. */
    toasts: () =>
      exec<string[]>(`return [...document.querySelectorAll('.toast-card-title')].map((t) => t.textContent + ' | ' + (t.parentElement.querySelector('.toast-card-message')?.textContent ?? ''));`),
    /** Clicks the shown pop-up menu item (context menu or action sheet) labelled `label`. */
    menuItem: (label: string) =>
      until(
        () =>
          exec<boolean>(
            `const item = [...document.querySelectorAll('.p-contextmenu .p-menuitem-link, .p-menuitem-link')]
               .find((a) => a.offsetParent !== null && a.textContent.trim() === arguments[0]);
             item?.click();
             return Boolean(item);`,
            [label],
          ),
        (ok) => ok,
        10_000,
      ),
    /** Clicks the first element matching `css` whose text includes `within` (all texts when empty). */
    clickOn: (css: string, within = '') =>
      until(
        () =>
          exec<boolean>(
            `const hit = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.includes(arguments[1]));
             hit?.click();
             return Boolean(hit);`,
            [css, within],
          ),
        (ok) => ok,
        15_000,
      ),
    /** Sets a field's whole value at once, as a paste does, and lets React hear it. */
    paste: (css: string, value: string) =>
      exec(
        `const field = document.querySelector(arguments[0]);
         field.focus();
         Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, arguments[1]);
         field.dispatchEvent(new Event('input', { bubbles: true }));`,
        [css, value],
      ),
    /** Real keystrokes once the field takes the focus (a drawer may still be sliding in). */
    async typeInto(css: string, text: string) {
      const deadline = Date.now() + 10_000;
      for (;;) {
        try {
          await app().session.type(css, text);
          return;
        } catch (error) {
          if (!String(error).includes('not interactable') || Date.now() > deadline) throw error;
          await new Promise((r) => setTimeout(r, 100));
        }
      }
    },
    value: (css: string) => exec<string>('return document.querySelector(arguments[0])?.value ?? null;', [css]),
    /** The texts of all elements matching `css`, in document order. */
    texts: (css: string) => exec<string[]>('return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent.trim());', [css]),
  };
}
