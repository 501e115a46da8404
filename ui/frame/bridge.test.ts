import { afterEach, describe, expect, it, vi } from 'vitest';
import { Channel, invoke, isNativeShell, listen } from './bridge';

type Message = { cmd: string; args: Record<string, unknown> };

// Reads the message as the shell does: from the JSON text the handler makes of it.
function installNative(answer: (m: Message) => unknown) {
  const postMessage = vi.fn(async (m: Message) => answer(JSON.parse(JSON.stringify(m)) as Message));
  Object.defineProperty(window, '__velmoraNative', { value: { postMessage }, configurable: true });
  return postMessage;
}

afterEach(() => {
  delete (window as { __velmoraNative?: unknown }).__velmoraNative;
});

describe('bridge', () => {
  it('is not in the shell without the native global', async () => {
    expect(isNativeShell()).toBe(false);
    await expect(invoke('plugin:app|version')).rejects.toBe('The desktop shell is not available');
  });

  it('sends {cmd, args} and unwraps the answer or the rejection text', async () => {
    const post = installNative((m) =>
      m.cmd === 'plugin:app|version' ? { ok: '0.11.0' } : { err: `Command ${m.cmd} not found` },
    );
    expect(isNativeShell()).toBe(true);
    await expect(invoke('plugin:app|version')).resolves.toBe('0.11.0');
    await expect(invoke('nope', { a: 1 })).rejects.toBe('Command nope not found');
    expect(post).toHaveBeenLastCalledWith({ cmd: 'nope', args: { a: 1 } });
  });

  it('passes channels as references and hands values on in send order', async () => {
    let sent: unknown;
    const post = installNative((m) => {
      sent = m.args.handler;
      return { ok: null };
    });
    const got: number[] = [];
    const channel = new Channel<number>((v) => got.push(v));
    const args = { handler: channel };
    await invoke('plugin:event|listen', args);
    // The arguments reach the handler uncopied; its one JSON text carries the reference.
    expect(post.mock.lastCall?.[0].args).toBe(args);
    expect(sent).toBe(`__CHANNEL__:${channel.id}`);
    const ipc = window.__velmoraIpc!;
    ipc.deliver(channel.id, 1, 20);
    ipc.deliver(channel.id, 2, 30);
    expect(got).toEqual([]);
    ipc.deliver(channel.id, 0, 10);
    expect(got).toEqual([10, 20, 30]);
    channel.close();
    ipc.deliver(channel.id, 3, 40);
    expect(got).toEqual([10, 20, 30]);
  });

  it('a refused listen leaves no channel behind', async () => {
    let sent = '';
    installNative((m) => {
      sent = String(m.args.handler);
      return { err: 'Command plugin:event|listen not allowed by ACL' };
    });
    const got: unknown[] = [];
    await expect(listen('probe', (e) => got.push(e))).rejects.toBe('Command plugin:event|listen not allowed by ACL');
    window.__velmoraIpc!.deliver(Number(sent.slice('__CHANNEL__:'.length)), 0, { event: 'probe', id: 1, payload: 1 });
    expect(got).toEqual([]);
  });
});
