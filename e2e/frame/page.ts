// Reading the real window's page from a suite: a value of a page expression, polled.
import { until, type Velmora } from '../lib/velmora';
import { ELEMENT_KEY, type Locator, type WebDriverSession } from '../lib/webdriver';

/** Polls the page expression `js` (a function body returning a value) until `ok` holds; returns it. */
export async function pageUntil<T>(app: Velmora, js: string, ok: (v: T) => boolean, timeoutMs = 15_000): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await app.session.execute<T>(js).catch(() => undefined as T);
    if (ok(value) || Date.now() > deadline) return value;
    await new Promise((r) => setTimeout(r, 50));
  }
}

export const splashState = `
  const s = document.getElementById('startup-splash');
  const retry = s && s.querySelector('.startup-retry');
  return {
    present: !!s,
    status: s ? s.getAttribute('data-status') : null,
    heading: (s && s.querySelector('.startup-error-heading')?.textContent) || null,
    retry: retry ? { text: retry.textContent, disabled: retry.disabled } : null,
    bgMain: document.documentElement.classList.contains('bg-main'),
  };`;

export interface SplashState {
  present: boolean;
  status: string | null;
  heading: string | null;
  retry: { text: string; disabled: boolean } | null;
  bgMain: boolean;
}

export const path = (app: Velmora) => app.session.execute<string>('return location.pathname');

/** Once the page is mounted under the splash (its version line shows). */
export const childrenShown = (app: Velmora) =>
  pageUntil<boolean>(app, `return !!document.querySelector('[data-testid="app-version"]')`, (v) => v === true);

/**
 * Waits until the start-up layer (index.html's, then the layout's) has left the page: it
 * covers everything after each document load until the health probe has answered and the
 * gauge has counted up, so a click before then lands on it.
 */
export async function splashGone(app: Velmora, timeoutMs = 20_000): Promise<void> {
  const state = await pageUntil<SplashState>(app, splashState, (s) => s !== undefined && !s.present, timeoutMs);
  if (state !== undefined && !state.present) return;
  // Unreadable all along: say why the page did not answer.
  const why = state === undefined ? await app.session.execute(splashState).then(() => 'readable now', (e: unknown) => String(e)) : JSON.stringify(state);
  throw new Error(`the start-up layer stayed: ${why}`);
}

/** The signed-in session as the page's store keeps it in local storage ("persist:auth"). */
export interface StoredSession {
  organizationId: number | null;
  role: string | null;
}

const storedSessionScript = `
  const read = (v) => { try { return typeof v === 'string' ? JSON.parse(v) : v ?? null; } catch { return null; } };
  const stored = read(localStorage.getItem('persist:auth')) || {};
  const organization = read(stored.organization) || {};
  return { organizationId: organization.id ?? null, role: organization.role ?? null };`;

/** Polls the stored session until `ok` holds (the store writes it a moment after a change). */
export const storedSession = (app: Velmora, ok: (s: StoredSession) => boolean = () => true, timeoutMs = 10_000) =>
  pageUntil<StoredSession>(app, storedSessionScript, (s) => s !== undefined && ok(s), timeoutMs);

/** Signs out the way a user does: the signed-in frame's user menu, then "Sign Out". */
export async function signOutThroughMenu(session: WebDriverSession): Promise<void> {
  await session.click('button[aria-label="User menu"]');
  await session.click({ using: 'xpath', value: `//*[@role='menu']//button[normalize-space(.)='Sign Out']` });
}

/**
 * Waits until the element's box has stood still inside the window for `stillMs` (a pushed
 * page slides in, slower on a loaded machine): a click at its place then lands where a
 * user's would.
 */
export async function settled(app: Velmora, css: string | Locator, stillMs = 300, timeoutMs = 15_000): Promise<void> {
  const element = await app.session.find(css);
  const box = () =>
    app.session.execute<string>(
      'const r = arguments[0].getBoundingClientRect(); const box = [r.left, r.top, r.width, r.height].join(); return r.left >= 0 && r.right <= innerWidth ? box : "outside " + box + " of " + innerWidth;',
      [{ [ELEMENT_KEY]: element }],
    );
  let last = '';
  let since = Date.now();
  const still = await until(
    async () => {
      const now = await box();
      if (now !== last) [last, since] = [now, Date.now()];
      return !now.startsWith('outside') && Date.now() - since >= stillMs;
    },
    (done) => done,
    timeoutMs,
  );
  if (!still) throw new Error(`the element did not settle in the window (last seen ${last})`);
}

/** Waits until no toast is showing: toasts sit over the user menu's corner. */
export async function toastsGone(session: WebDriverSession, timeoutMs = 15_000): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline && (await session.execute<number>(`return document.querySelectorAll('.p-toast-message').length`)) > 0) {
    await new Promise((r) => setTimeout(r, 100));
  }
}
