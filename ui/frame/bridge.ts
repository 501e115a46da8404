// The one way from the pages to the native shell: commands, channels and events.
//
// Wire protocol (the native side lives in platform/webview):
//   page -> native: window.__velmoraNative.postMessage({ cmd, args }), the shell's own
//                   document-start global (stand-ins may offer the same object as
//                   window.webkit.messageHandlers.velmora); it turns the message into
//                   JSON text once (JSON.stringify, so channels go through toJSON) and
//                   resolves with { ok: value } or { err: "text" }
//   native -> page: window.__velmoraIpc.deliver(channelId, seq, value)
// A channel travels inside the arguments as the text "__CHANNEL__:<id>".

export type JsonValue = null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };

type Answer = { ok: unknown } | { err: string };

interface NativeHandler {
  postMessage(message: unknown): Promise<Answer>;
}

interface IpcGlobal {
  deliver(channelId: number, seq: number, value: unknown): void;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, NativeHandler | undefined> };
    __velmoraNative?: NativeHandler;
    __velmoraIpc?: IpcGlobal;
  }
}

const CHANNEL_PREFIX = '__CHANNEL__:';

const channels = new Map<number, Channel<never>>();
// Each page starts its channel numbers at a random point, so that a value still on
// its way to a page that has just reloaded cannot land in the new page's channel.
let nextChannelId = 1 + Math.floor(Math.random() * 0x40000000);

function nativeHandler(): NativeHandler | undefined {
  if (typeof window === 'undefined') return undefined;
  return window.__velmoraNative ?? window.webkit?.messageHandlers?.velmora;
}

/** True when the page runs inside the desktop shell (not a plain browser). */
export function isNativeShell(): boolean {
  return nativeHandler() !== undefined;
}

/** An ordered stream of values from the native side. */
export class Channel<T> {
  readonly id: number;
  onmessage: (message: T) => void;
  private expected = 0;
  private pending = new Map<number, T>();

  constructor(onmessage?: (message: T) => void) {
    this.id = nextChannelId++;
    this.onmessage = onmessage ?? (() => undefined);
    channels.set(this.id, this as unknown as Channel<never>);
    installIpcGlobal();
  }

  /** Called by the native side; values are handed on strictly in send order. */
  receive(seq: number, value: T): void {
    this.pending.set(seq, value);
    while (this.pending.has(this.expected)) {
      const next = this.pending.get(this.expected) as T;
      this.pending.delete(this.expected);
      this.expected += 1;
      this.onmessage(next);
    }
  }

  /** Stops delivery to this page object; later native sends are dropped here. */
  close(): void {
    channels.delete(this.id);
  }

  toJSON(): string {
    return `${CHANNEL_PREFIX}${this.id}`;
  }
}

function installIpcGlobal(): void {
  if (typeof window === 'undefined' || window.__velmoraIpc) return;
  Object.defineProperty(window, '__velmoraIpc', {
    value: Object.freeze({
      deliver(channelId: number, seq: number, value: unknown) {
        channels.get(channelId)?.receive(seq, value as never);
      },
    }),
    configurable: false,
    enumerable: false,
    writable: false,
  });
}

/**
 * Calls a native command ("plugin:<name>|<cmd>" or a bare native command).
 * Rejects with the native side's plain text.
 */
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const handler = nativeHandler();
  if (!handler) throw 'The desktop shell is not available';
  installIpcGlobal();
  // The handler writes the JSON text itself (channels through toJSON); a copy here would
  // only serialise the arguments twice.
  const answer = await handler.postMessage({ cmd, args });
  if (answer && typeof answer === 'object' && 'err' in answer) throw answer.err;
  return (answer as { ok: T }).ok;
}

export interface ShellEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type UnlistenFn = () => void;

/** Subscribes to a shell event ("deep-link://new-url", window events…). */
export async function listen<T>(event: string, handler: (event: ShellEvent<T>) => void): Promise<UnlistenFn> {
  const channel = new Channel<ShellEvent<T>>(handler);
  let eventId: number;
  try {
    eventId = await invoke<number>('plugin:event|listen', { event, target: { kind: 'Any' }, handler: channel });
  } catch (error) {
    // Nothing listens on the native side, so nothing may arrive here either.
    channel.close();
    throw error;
  }
  return () => {
    channel.close();
    void invoke('plugin:event|unlisten', { event, eventId }).catch(() => undefined);
  };
}
