// Pages in WebKitGTK itself, the engine of the program's window: the library's own MiniBrowser
// driven through WebKitWebDriver on a private display, for harness pages whose result depends
// on how this engine paints (WebKit paints on the CPU here, as e2e/with-display.sh sets).
import { existsSync } from 'node:fs';
import { startDisplay, type PrivateDisplay } from './display';
import { WebDriverSession } from './webdriver';

const MINIBROWSER = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/libexec/webkit2gtk-4.1/MiniBrowser'];

export function miniBrowserPath(): string {
  const found = MINIBROWSER.find((p) => existsSync(p));
  if (!found) throw new Error('WebKitGTK MiniBrowser not found (it comes with libwebkit2gtk-4.1)');
  return found;
}

export interface WebKitPage {
  session: WebDriverSession;
  close(): Promise<void>;
}

/** `args`: more MiniBrowser arguments (its settings, e.g. "--enable-2d-canvas-acceleration=false"). */
export async function openWebKitPage(url: string, args: string[] = []): Promise<WebKitPage> {
  const display: PrivateDisplay = await startDisplay();
  try {
    const session = await WebDriverSession.start(
      { browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { binary: miniBrowserPath(), args: ['--automation', ...args] } },
      { ...process.env, DISPLAY: display.display },
    );
    await session.setScriptTimeout(120_000);
    await session.navigate(url);
    return {
      session,
      async close() {
        await session.quit();
        await display.stop();
      },
    };
  } catch (error) {
    await display.stop();
    throw error;
  }
}
