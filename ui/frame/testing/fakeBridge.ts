// A stand-in for the native side of the bridge in unit tests. It speaks the same
// wire protocol as the shell (window.webkit.messageHandlers.velmora, answers
// { ok } / { err }, channels delivered through window.__velmoraIpc) and answers
// with the native side's own rejection texts.
import type { OsInfoGlobal } from '../platform/platformInfo';

export type ArgType = 'string' | 'number' | 'integer' | 'boolean' | 'object' | 'array' | 'channel';

export interface FakeCommand {
  /** Required argument keys and their JSON types; checked before the handler runs. */
  args?: Record<string, ArgType>;
  /** Returns the answer; a thrown text (or Error) becomes the rejection. */
  handle?: (args: Record<string, unknown>, bridge: FakeBridge) => unknown;
}

export interface RecordedCall {
  cmd: string;
  args: Record<string, unknown>;
}

export interface FakeBridgeOptions {
  /** Value of platform in the shell's OS global; omit to leave the global out. */
  platform?: string;
  /** Extra members of the OS global. */
  os?: Partial<OsInfoGlobal>;
  /** "plugin:" commands the permission tables grant; every one when omitted. */
  allow?: readonly string[];
  /** Whether "init_bluetooth" has already run. */
  bluetoothInitialized?: boolean;
  /** Rejection text of init_bluetooth (e.g. "no bluetooth adapters found"); succeeds when absent. */
  bluetoothInitError?: string;
}

const CHANNEL_PREFIX = '__CHANNEL__:';

export const nativeTexts = {
  notFound: (cmd: string) => `Command ${cmd} not found`,
  notAllowed: (cmd: string) => `Command ${cmd} not allowed by ACL`,
  invalidArgs: (key: string, cmd: string, reason: string) => `invalid args \`${key}\` for command \`${cmd}\`: ${reason}`,
  missingKey: (cmd: string, key: string) => `command ${cmd} missing required key ${key}`,
  handlerNotInitialized: 'Handler not initialized',
} as const;

function describeJson(value: unknown): string {
  if (value === null) return 'null';
  if (typeof value === 'boolean') return `boolean \`${value}\``;
  if (typeof value === 'number') return Number.isInteger(value) ? `integer \`${value}\`` : `floating point \`${value}\``;
  if (typeof value === 'string') return `string ${JSON.stringify(value)}`;
  if (Array.isArray(value)) return 'sequence';
  return 'map';
}

const expected: Record<ArgType, string> = {
  string: 'a string',
  number: 'f64',
  integer: 'u64',
  boolean: 'a boolean',
  object: 'a map',
  array: 'a sequence',
  channel: 'a channel reference',
};

function typeMatches(type: ArgType, value: unknown): boolean {
  switch (type) {
    case 'string':
      return typeof value === 'string';
    case 'number':
      return typeof value === 'number';
    case 'integer':
      return typeof value === 'number' && Number.isInteger(value) && value >= 0;
    case 'boolean':
      return typeof value === 'boolean';
    case 'object':
      return typeof value === 'object' && value !== null && !Array.isArray(value);
    case 'array':
      return Array.isArray(value);
    case 'channel':
      return typeof value === 'string' && value.startsWith(CHANNEL_PREFIX);
  }
}

export class FakeBridge {
  readonly calls: RecordedCall[] = [];
  private readonly commands = new Map<string, FakeCommand>();
  private readonly allow: Set<string> | undefined;
  private readonly channelSeq = new Map<number, number>();
  private readonly listeners = new Map<number, { event: string; channel: number }>();
  private nextEventId = 1;
  bluetoothInitialized: boolean;

  constructor(private readonly options: FakeBridgeOptions = {}) {
    this.allow = options.allow ? new Set(options.allow) : undefined;
    this.bluetoothInitialized = options.bluetoothInitialized ?? false;
    this.installDefaults();
  }

  /** Registers (or replaces) a command. */
  on(cmd: string, command: FakeCommand | NonNullable<FakeCommand['handle']>): this {
    this.commands.set(cmd, typeof command === 'function' ? { handle: command } : command);
    return this;
  }

  callsOf(cmd: string): Record<string, unknown>[] {
    return this.calls.filter((c) => c.cmd === cmd).map((c) => c.args);
  }

  /** Sends one value down a page channel, in order, as the shell does. */
  send(channelId: number, value: unknown): void {
    const seq = this.channelSeq.get(channelId) ?? 0;
    this.channelSeq.set(channelId, seq + 1);
    window.__velmoraIpc?.deliver(channelId, seq, JSON.parse(JSON.stringify(value ?? null)));
  }

  /** Emits a shell event to every page listener of that name. */
  emit(event: string, payload: unknown): void {
    for (const [id, listener] of this.listeners) {
      if (listener.event === event) this.send(listener.channel, { event, id, payload });
    }
  }

  listenerCount(event: string): number {
    return [...this.listeners.values()].filter((l) => l.event === event).length;
  }

  /** The wire entry point: what window.webkit.messageHandlers.velmora.postMessage does. */
  async postMessage(message: unknown): Promise<{ ok: unknown } | { err: string }> {
    // As in the shell, the message crosses as JSON text (channels as their references).
    let wire: { cmd: string; args: Record<string, unknown> };
    try {
      wire = JSON.parse(JSON.stringify(message)) as typeof wire;
    } catch (error) {
      return { err: `invalid IPC message: ${String(error)}` };
    }
    const { cmd, args } = wire;
    this.calls.push({ cmd, args });
    try {
      return { ok: (await this.dispatch(cmd, args ?? {})) ?? null };
    } catch (error) {
      return { err: error instanceof Error ? error.message : String(error) };
    }
  }

  private async dispatch(cmd: string, args: Record<string, unknown>): Promise<unknown> {
    if (cmd.startsWith('plugin:') && this.allow && !this.allow.has(cmd)) throw nativeTexts.notAllowed(cmd);
    if (cmd.startsWith('plugin:gattway|') && cmd !== 'plugin:gattway|check_permissions' && !this.bluetoothInitialized) {
      throw nativeTexts.handlerNotInitialized;
    }
    const command = this.commands.get(cmd);
    if (!command) throw nativeTexts.notFound(cmd);
    for (const [key, type] of Object.entries(command.args ?? {})) {
      if (!(key in args)) throw nativeTexts.invalidArgs(key, cmd, nativeTexts.missingKey(cmd, key));
      if (!typeMatches(type, args[key])) {
        // A whole number of the wrong sign is the right type with a wrong value.
        const kind = type === 'integer' && Number.isInteger(args[key]) ? 'value' : 'type';
        throw nativeTexts.invalidArgs(key, cmd, `invalid ${kind}: ${describeJson(args[key])}, expected ${expected[type]}`);
      }
    }
    return command.handle ? command.handle(args, this) : null;
  }

  private installDefaults(): void {
    this.on('init_bluetooth', () => {
      if (this.bluetoothInitialized) return null;
      if (this.options.bluetoothInitError) throw this.options.bluetoothInitError;
      this.bluetoothInitialized = true;
      return null;
    });
    this.on('plugin:gattway|check_permissions', () => true);
    this.on('plugin:event|listen', {
      args: { event: 'string', handler: 'channel' },
      handle: (args) => {
        const id = this.nextEventId++;
        const channel = Number(String(args.handler).slice(CHANNEL_PREFIX.length));
        this.listeners.set(id, { event: String(args.event), channel });
        return id;
      },
    });
    this.on('plugin:event|unlisten', {
      args: { event: 'string', eventId: 'integer' },
      handle: (args) => {
        this.listeners.delete(Number(args.eventId));
        return null;
      },
    });
  }
}

/** Channel id carried in an argument ("__CHANNEL__:<id>"). */
export function channelIdOf(value: unknown): number {
  return Number(String(value).slice(CHANNEL_PREFIX.length));
}

/**
 * Puts a fake shell behind the bridge module for one test; returns it with an
 * uninstall function that takes the globals away again.
 */
export function installFakeBridge(options: FakeBridgeOptions = {}): FakeBridge & { uninstall(): void } {
  const bridge = new FakeBridge(options) as FakeBridge & { uninstall(): void };
  const previousWebkit = window.webkit;
  const previousOs = window.__velmoraOs;
  window.webkit = { messageHandlers: { velmora: { postMessage: (m: unknown) => bridge.postMessage(m) } } };
  if (options.platform !== undefined || options.os) {
    window.__velmoraOs = { ...options.os, ...(options.platform !== undefined ? { platform: options.platform } : {}) };
  }
  bridge.uninstall = () => {
    window.webkit = previousWebkit;
    window.__velmoraOs = previousOs;
  };
  return bridge;
}
