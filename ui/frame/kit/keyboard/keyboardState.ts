// The on-screen keyboard's state as a mobile native layer reports it.
import { useSyncExternalStore } from 'react';

export interface KeyboardState {
  height: number;
  duration: number;
}

export interface KeyboardInfo extends KeyboardState {
  visible: boolean;
}

export const KEYBOARD_EVENT = 'velmora:keyboard';

declare global {
  interface Window {
    __velmoraKeyboard?: Partial<KeyboardState>;
  }
}

const CLOSED: KeyboardInfo = Object.freeze({ height: 0, duration: 250, visible: false });
let lastState: KeyboardInfo = CLOSED;

function finite(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

/**
 * The current state; a missing global is a closed keyboard. The object keeps its identity
 * until height or duration changes, so subscribers re-render only on a real change.
 */
export function readKeyboard(): KeyboardInfo {
  let height = 0;
  let duration = 250;
  try {
    const global = typeof window === 'undefined' ? undefined : window.__velmoraKeyboard;
    if (global && typeof global === 'object') {
      height = Math.max(0, finite(global.height, 0));
      duration = Math.max(0, finite(global.duration, 250));
    }
  } catch {
    // An unreadable global counts as a closed keyboard.
  }
  if (height !== lastState.height || duration !== lastState.duration) {
    lastState = Object.freeze({ height, duration, visible: height > 0 });
  }
  return lastState;
}

function subscribe(onChange: () => void): () => void {
  window.addEventListener(KEYBOARD_EVENT, onChange);
  return () => window.removeEventListener(KEYBOARD_EVENT, onChange);
}

export function useKeyboard(): KeyboardInfo {
  return useSyncExternalStore(subscribe, readKeyboard, () => CLOSED);
}
