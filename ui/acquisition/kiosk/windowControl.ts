// The main window's operations that the kiosk lock needs, over the shell's window service.
import { invoke, listen } from '../../frame/bridge';

export interface WindowControl {
  isFullscreen(): Promise<boolean>;
  setFullscreen(value: boolean): Promise<void>;
  setDecorations(value: boolean): Promise<void>;
  setClosable(value: boolean): Promise<void>;
  setResizable(value: boolean): Promise<void>;
  setMinimizable(value: boolean): Promise<void>;
  setMaximizable(value: boolean): Promise<void>;
  setSkipTaskbar(value: boolean): Promise<void>;
  setAlwaysOnTop(value: boolean): Promise<void>;
  /** Calls `handler` at every resize (also full-screen and maximize changes); resolves with the stop. */
  onResized(handler: () => void): Promise<() => void>;
  /** Calls `handler` whenever the window gains or loses the keyboard focus; resolves with the stop. */
  onFocusChanged(handler: (focused: boolean) => void): Promise<() => void>;
}

const setter =
  (command: string) =>
  async (value: boolean): Promise<void> => {
    await invoke(`plugin:window|${command}`, { value });
  };

export const mainWindowControl: WindowControl = {
  isFullscreen: () => invoke<boolean>('plugin:window|is_fullscreen'),
  setFullscreen: setter('set_fullscreen'),
  setDecorations: setter('set_decorations'),
  setClosable: setter('set_closable'),
  setResizable: setter('set_resizable'),
  setMinimizable: setter('set_minimizable'),
  setMaximizable: setter('set_maximizable'),
  setSkipTaskbar: setter('set_skip_taskbar'),
  setAlwaysOnTop: setter('set_always_on_top'),
  onResized: (handler) => listen('window://resize', () => handler()),
  onFocusChanged: (handler) =>
    listen<{ focused?: unknown }>('window://focus', (event) => handler(event.payload?.focused === true)),
};
