// A private X display (Xvfb + openbox) for suites that check window state, so that
// windows of suites running in parallel never share a screen or the focus.
import { spawn, execFile, type ChildProcess } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

export interface PrivateDisplay {
  display: string;
  stop(): Promise<void>;
}

function stopProcess(p: ChildProcess): Promise<void> {
  if (p.exitCode !== null || p.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(() => p.kill('SIGKILL'), 2000);
    p.once('exit', () => {
      clearTimeout(timer);
      resolve();
    });
    p.kill('SIGTERM');
  });
}

// openbox is ready once it has announced itself on the root window. On a loaded machine it
// can take seconds; and with many servers starting at once, one that has named its number
// may still refuse a first client for a moment: openbox then ends at once ("Failed to open
// the display") and is started again.
async function startWindowManager(display: string): Promise<ChildProcess> {
  const env = { ...process.env, DISPLAY: display };
  const deadline = Date.now() + 30_000;
  let why = 'not ready in 30 s';
  for (;;) {
    const wm = spawn('openbox', [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let output = '';
    wm.stderr?.on('data', (d: Buffer) => (output = (output + d.toString()).slice(-2000)));
    while (wm.exitCode === null && wm.signalCode === null && Date.now() < deadline) {
      const { stdout } = await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env }).catch(() => ({ stdout: '' }));
      if (stdout.includes('window id')) return wm;
      await new Promise((r) => setTimeout(r, 50));
    }
    if (wm.exitCode !== null || wm.signalCode !== null) why = `ended (${wm.exitCode ?? wm.signalCode})${output.trim() ? `: ${output.trim()}` : ''}`;
    await stopProcess(wm);
    if (Date.now() >= deadline) throw new Error(`openbox did not start on ${display}: ${why}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

export async function startDisplay(width = 1920, height = 1080): Promise<PrivateDisplay> {
  // -displayfd lets the server pick a free number and tell us which.
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  const number = await new Promise<string>((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('Xvfb did not start')), 20_000);
    (xvfb.stdio[3] as NodeJS.ReadableStream).on('data', (d: Buffer) => {
      text += d.toString();
      if (text.includes('\n')) {
        clearTimeout(timer);
        resolve(text.trim());
      }
    });
    xvfb.once('exit', () => reject(new Error('Xvfb exited')));
  });
  const display = `:${number}`;
  const wm = await startWindowManager(display).catch(async (error: unknown) => {
    await stopProcess(xvfb);
    throw error;
  });
  return {
    display,
    async stop() {
      await stopProcess(wm);
      await stopProcess(xvfb);
    },
  };
}
