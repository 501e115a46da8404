// Reading the real window's page from a suite: a value of a page expression, polled.
import type { Velmora } from '../lib/velmora';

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
