// Window state read from outside the program, as the window manager sees it.
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

/** _NET_WM_DESKTOP of a window on every desktop (sticky). */
export const ON_EVERY_DESKTOP = 0xffffffff;

export const MWM_FUNC_ALL = 1;
export const MWM_FUNC_RESIZE = 2;
export const MWM_FUNC_MINIMIZE = 8;
export const MWM_FUNC_MAXIMIZE = 16;
export const MWM_FUNC_CLOSE = 32;

/** Whether the functions field offers `bit` (with MWM_FUNC_ALL the field lists what is taken away). */
export const offersFunction = (functions: number, bit: number): boolean =>
  functions & MWM_FUNC_ALL ? (functions & bit) === 0 : (functions & bit) !== 0;

export class X11 {
  constructor(readonly display: string) {}

  private async tool(cmd: string, args: string[], maxBuffer = 1 << 20): Promise<string> {
    const { stdout } = await run(cmd, args, { env: { ...process.env, DISPLAY: this.display }, maxBuffer, encoding: 'latin1' });
    return stdout;
  }

  /** Top-level windows owned by process `pid`, as "0x…" ids. */
  async windowsOf(pid: number): Promise<string[]> {
    const out = await this.tool('wmctrl', ['-lp']).catch(() => '');
    return out
      .split('\n')
      .map((line) => line.trim().split(/\s+/))
      .filter((f) => f.length >= 3 && Number(f[2]) === pid)
      .map((f) => f[0]);
  }

  async waitForWindow(pid: number, timeoutMs = 15_000): Promise<string> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const [id] = await this.windowsOf(pid);
      if (id) return id;
      if (Date.now() > deadline) throw new Error(`no window of process ${pid}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async title(id: string): Promise<string> {
    const out = await this.tool('xprop', ['-id', id, '_NET_WM_NAME']);
    return /= "(.*)"/.exec(out)?.[1] ?? '';
  }

  /** Sizes of the icons the window offers ("32x32"). */
  async iconSizes(id: string): Promise<string[]> {
    const out = await this.tool('xprop', ['-id', id, '_NET_WM_ICON'], 16 << 20);
    return [...out.matchAll(/Icon \((\d+) x (\d+)\)/g)].map((m) => `${m[1]}x${m[2]}`);
  }

  /** _NET_WM_STATE atoms without the prefix: "MAXIMIZED_VERT", "HIDDEN", … */
  async state(id: string): Promise<string[]> {
    const out = await this.tool('xprop', ['-id', id, '_NET_WM_STATE']);
    return [...out.matchAll(/_NET_WM_STATE_([A-Z_]+)/g)].map((m) => m[1]);
  }

  /**
   * The window's _MOTIF_WM_HINTS as the window manager reads them: a field the flags do not
   * mark as set (or no property at all) means everything is offered.
   */
  async motifHints(id: string): Promise<{ functions: number; decorations: number }> {
    const out = await this.tool('xprop', ['-id', id, '_MOTIF_WM_HINTS']);
    const [flags = 0, functions = MWM_FUNC_ALL, decorations = 1] = (out.split('=')[1] ?? '').split(',').map((n) => Number(n.trim()));
    return { functions: flags & 1 ? functions : MWM_FUNC_ALL, decorations: flags & 2 ? decorations : 1 };
  }

  async clientSize(id: string): Promise<{ width: number; height: number }> {
    const out = await this.tool('xwininfo', ['-id', id]);
    return { width: Number(/Width: (\d+)/.exec(out)?.[1]), height: Number(/Height: (\d+)/.exec(out)?.[1]) };
  }

  /** The window with the window manager's frame, in screen coordinates. */
  async frame(id: string): Promise<{ x: number; y: number; width: number; height: number }> {
    const info = await this.tool('xwininfo', ['-id', id]);
    const n = (label: string) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)?.[1] ?? NaN);
    const extents = await this.tool('xprop', ['-id', id, '_NET_FRAME_EXTENTS']);
    const [left = 0, right = 0, top = 0, bottom = 0] = (extents.split('=')[1] ?? '').split(',').map((v) => Number(v.trim()));
    return {
      x: n('Absolute upper-left X') - left,
      y: n('Absolute upper-left Y') - top,
      width: n('Width') + left + right,
      height: n('Height') + top + bottom,
    };
  }

  async activeWindow(): Promise<number> {
    const out = await this.tool('xprop', ['-root', '_NET_ACTIVE_WINDOW']);
    return parseInt(/window id # (0x[0-9a-f]+)/i.exec(out)?.[1] ?? '0', 16);
  }

  /** Whether the window is mapped and viewable ("IsViewable"), as xwininfo says. */
  async viewable(id: string): Promise<boolean> {
    const out = await this.tool('xwininfo', ['-id', id]).catch(() => '');
    return /Map State: IsViewable/.test(out);
  }

  /**
   * Menus open on the screen: the mapped override-redirect windows the window manager does
   * not manage (GTK's popup menus), by id.
   */
  async openMenus(): Promise<string[]> {
    const tree = await this.tool('xwininfo', ['-root', '-children']);
    const ids = [...tree.matchAll(/^\s+(0x[0-9a-f]+) /gim)].map((m) => m[1]);
    const open: string[] = [];
    for (const id of ids) {
      const info = await this.tool('xwininfo', ['-id', id]).catch(() => '');
      if (/Map State: IsViewable/.test(info) && /Override Redirect State: yes/.test(info)) open.push(id);
    }
    return open;
  }

  /** The managed windows bottom to top (_NET_CLIENT_LIST_STACKING), as numbers. */
  async stacking(): Promise<number[]> {
    const out = await this.tool('xprop', ['-root', '_NET_CLIENT_LIST_STACKING']);
    return [...(out.split('#')[1] ?? '').matchAll(/0x[0-9a-f]+/gi)].map((m) => parseInt(m[0], 16));
  }

  /** The window's _NET_WM_DESKTOP; 0xFFFFFFFF: on every desktop (sticky). */
  async desktopOf(id: string): Promise<number> {
    const out = await this.tool('xprop', ['-id', id, '_NET_WM_DESKTOP']);
    return Number(/= (\d+)/.exec(out)?.[1] ?? -1);
  }

  async currentDesktop(): Promise<number> {
    const out = await this.tool('xprop', ['-root', '_NET_CURRENT_DESKTOP']);
    return Number(/= (\d+)/.exec(out)?.[1] ?? -1);
  }

  /**
   * What a locked kiosk window must be whatever the window manager does: mapped, full-screen,
   * above, on every desktop, the top of the stack and the focused window.
   */
  async held(id: string): Promise<boolean> {
    if (!(await this.viewable(id))) return false;
    const state = await this.state(id);
    if (!state.includes('FULLSCREEN') || !state.includes('ABOVE') || state.includes('HIDDEN')) return false;
    if ((await this.desktopOf(id)) !== ON_EVERY_DESKTOP) return false;
    const stack = await this.stacking();
    const xid = parseInt(id, 16);
    return stack[stack.length - 1] === xid && (await this.activeWindow()) === xid;
  }

  /** Opens a window of another program (xlogo), which the window manager maps and focuses. */
  async otherProgram(): Promise<{ stop(): void }> {
    const managed = (await this.stacking()).length;
    const other = spawn('xlogo', [], { env: { ...process.env, DISPLAY: this.display }, stdio: 'ignore' });
    const stop = () => {
      if (other.exitCode === null && other.signalCode === null) other.kill();
    };
    // xlogo names no process on its window: it is the one more window managed.
    const deadline = Date.now() + 10_000;
    while ((await this.stacking()).length <= managed) {
      if (Date.now() > deadline) {
        stop();
        throw new Error('the other program showed no window');
      }
      await new Promise((r) => setTimeout(r, 50));
    }
    return { stop };
  }

  /** Runs xdotool on this display (keys, window commands). */
  async xdotool(...args: string[]): Promise<void> {
    await this.tool('xdotool', args);
  }

  /** Asks the window manager to minimise (iconify) the window, as a user would. */
  async minimize(id: string): Promise<void> {
    await this.tool('xdotool', ['windowminimize', '--sync', String(parseInt(id, 16))]);
  }

  async wmctrl(...args: string[]): Promise<void> {
    await this.tool('wmctrl', args);
  }

  /** The window's pixels, via xwd: [r, g, b] per pixel, row by row. */
  async capture(id: string): Promise<{ width: number; height: number; pixel(x: number, y: number): [number, number, number] }> {
    const { stdout } = await run('xwd', ['-id', id, '-silent'], {
      env: { ...process.env, DISPLAY: this.display },
      encoding: 'buffer',
      maxBuffer: 64 << 20,
    });
    return parseXwd(stdout);
  }
}

// XWD file format, version 7 (what xwd writes): a big-endian header, the window name,
// the colour map, then the pixels.
export function parseXwd(buf: Buffer) {
  const u32 = (i: number) => buf.readUInt32BE(i * 4);
  const headerSize = u32(0);
  const width = u32(4);
  const height = u32(5);
  const byteOrder = u32(7); // 0 = LSBFirst
  const bitsPerPixel = u32(11);
  const bytesPerLine = u32(12);
  const redMask = u32(15), greenMask = u32(16), blueMask = u32(17);
  const colormapEntries = u32(19);
  const start = headerSize + colormapEntries * 12;
  if (bitsPerPixel !== 32) throw new Error(`unsupported xwd depth ${bitsPerPixel}`);
  const shift = (mask: number) => (mask ? Math.log2(mask & -mask) : 0);
  const channel = (v: number, mask: number) => ((v & mask) >>> shift(mask)) & 0xff;
  return {
    width,
    height,
    pixel(x: number, y: number): [number, number, number] {
      const at = start + y * bytesPerLine + x * 4;
      const v = byteOrder === 0 ? buf.readUInt32LE(at) : buf.readUInt32BE(at);
      return [channel(v, redMask), channel(v, greenMask), channel(v, blueMask)];
    },
  };
}
