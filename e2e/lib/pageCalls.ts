// The page's native calls as the bridge sends them ("velmora:call" window events), recorded
// in the page from the moment the recorder is installed until the next document load.
import type { Velmora } from './velmora';

/** Starts (or keeps) the recording in the current document. */
export async function recordPageCalls(app: Velmora): Promise<void> {
  await app.session.execute(
    `if (window.__recordedCalls) return;
     window.__recordedCalls = [];
     window.addEventListener('velmora:call', (event) => {
       const text = String(event.detail ?? '');
       try { window.__recordedCalls.push(JSON.parse(text.slice(text.indexOf('\\n') + 1)).cmd ?? '?'); }
       catch { window.__recordedCalls.push('?'); }
     });`,
  );
}

/** The command names called since the recording started, in order. */
export const pageCalls = (app: Velmora) => app.session.execute<string[]>('return window.__recordedCalls ? window.__recordedCalls.slice() : null');
