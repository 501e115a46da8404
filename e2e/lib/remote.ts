// Remote content for the bridge's refusals: a plain HTTP site on the loopback (a page at
// "/", a frame at "/frame"), and a frame of it inside the page the program shows.
import { createServer } from 'node:http';
import type { Velmora } from './velmora';

export interface RemoteSite {
  origin: string;
  close(): void;
}

export async function startRemoteSite(): Promise<RemoteSite> {
  const server = createServer((req, res) => {
    res.setHeader('content-type', 'text/html');
    res.end(req.url === '/frame' ? '<!doctype html><p>remote frame</p>' : '<!doctype html><title>remote</title><p>remote page</p>');
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return { origin: `http://127.0.0.1:${port}`, close: () => server.close() };
}

/**
 * A local document that may frame remote content, for the bridge's own refusals: the
 * interface's pages refuse remote frames by their content-security policy, which only
 * documents carry, so one of the program's files shown as text stands in for a page.
 */
export const FRAMING_PAGE = 'app://localhost/content-policy.json';

/** Adds a frame showing `src` to the current page and waits for it to load. */
export async function addFrame(app: Velmora, src: string): Promise<void> {
  await app.session.executeAsync(
    `const [src, done] = arguments;
     const f = document.createElement('iframe');
     f.onload = () => done(true);
     f.src = src;
     document.body.appendChild(f);`,
    [src],
  );
}

/** Runs `body` with the driver inside the page's first frame, then back at the top. */
export async function inFirstFrame<T>(app: Velmora, body: () => Promise<T>): Promise<T> {
  await app.session.command('POST', '/frame', { id: 0 });
  try {
    return await body();
  } finally {
    await app.session.command('POST', '/frame', { id: null });
  }
}
