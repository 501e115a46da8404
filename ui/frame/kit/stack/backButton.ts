// The Android back button: one shell listener shared by every mounted screen stack.
import { Channel, invoke } from '../../bridge';
import { getPlatform } from '../../platform/platformInfo';

export interface RegisteredStack {
  level: number;
  depth(): number;
  pop(): void;
}

interface BackButtonPayload {
  canGoBack?: boolean;
}

const stacks = new Set<RegisteredStack>();
let unregister: (() => void) | null = null;

/** True while a dialog or a side panel of the kit is open. */
function kitOverlayOpen(): boolean {
  return document.querySelector('.p-dialog-mask, .p-sidebar-mask') !== null;
}

export function handleBackButton(canGoBack: boolean): void {
  if (kitOverlayOpen()) {
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', bubbles: true, cancelable: true }));
    return;
  }
  // The innermost stack that has something pushed goes first.
  let target: RegisteredStack | null = null;
  for (const stack of stacks) {
    if (stack.depth() > 0 && (!target || stack.level > target.level)) target = stack;
  }
  if (target) target.pop();
  else if (canGoBack) window.history.back();
}

function listenToShell(): () => void {
  const channel = new Channel<BackButtonPayload>((payload) => handleBackButton(Boolean(payload?.canGoBack)));
  let closed = false;
  invoke('plugin:app|register_listener', { event: 'back-button', handler: channel }).catch(() => {
    // Without the listener the button simply does nothing here.
  });
  return () => {
    if (closed) return;
    closed = true;
    channel.close();
    invoke('plugin:app|remove_listener', { event: 'back-button', channelId: channel.id }).catch(() => undefined);
  };
}

/** Registers a stack; the shell listener lives while any stack is mounted on Android. */
export function registerStack(stack: RegisteredStack): () => void {
  stacks.add(stack);
  if (!unregister && getPlatform() === 'android') {
    try {
      unregister = listenToShell();
    } catch {
      unregister = null;
    }
  }
  return () => {
    stacks.delete(stack);
    if (stacks.size === 0 && unregister) {
      unregister();
      unregister = null;
    }
  };
}
