import { afterEach, describe, expect, it } from 'vitest';
import { invoke, listen } from '../bridge';
import { installFakeBridge } from './fakeBridge';

let bridge: ReturnType<typeof installFakeBridge>;
afterEach(() => bridge?.uninstall());

describe('fake bridge', () => {
  it('answers with the native rejection texts', async () => {
    bridge = installFakeBridge({ allow: ['plugin:opener|open_url', 'plugin:gattway|connect', 'plugin:event|unlisten'] });
    bridge.on('append_debug_log', { args: { message: 'string' } });
    bridge.on('plugin:opener|open_url', { args: { url: 'string' } });
    const cases: [string, Record<string, unknown>, string][] = [
      ['nope', {}, 'Command nope not found'],
      ['plugin:updater|check', {}, 'Command plugin:updater|check not allowed by ACL'],
      [
        'append_debug_log',
        {},
        'invalid args `message` for command `append_debug_log`: command append_debug_log missing required key message',
      ],
      ['plugin:opener|open_url', { url: 5 }, 'invalid args `url` for command `plugin:opener|open_url`: invalid type: integer `5`, expected a string'],
      ['plugin:event|unlisten', { event: 'e', eventId: -1 }, 'invalid args `eventId` for command `plugin:event|unlisten`: invalid value: integer `-1`, expected u64'],
      ['plugin:event|unlisten', { event: 'e', eventId: 1.5 }, 'invalid args `eventId` for command `plugin:event|unlisten`: invalid type: floating point `1.5`, expected u64'],
      ['plugin:gattway|connect', { address: 'x' }, 'Handler not initialized'],
    ];
    for (const [cmd, args, text] of cases) await expect(invoke(cmd, args)).rejects.toBe(text);
    expect(bridge.calls.map((c) => c.cmd)).toEqual(cases.map(([cmd]) => cmd));
  });

  it('initialises the Bluetooth handler on demand', async () => {
    bridge = installFakeBridge();
    bridge.on('plugin:gattway|start_scan', () => null);
    expect(await invoke('plugin:gattway|check_permissions')).toBe(true);
    await expect(invoke('plugin:gattway|start_scan')).rejects.toBe('Handler not initialized');
    expect(await invoke('init_bluetooth')).toBeNull();
    expect(await invoke('plugin:gattway|start_scan')).toBeNull();

    const without = installFakeBridge({ bluetoothInitError: 'no bluetooth adapters found' });
    await expect(invoke('init_bluetooth')).rejects.toBe('no bluetooth adapters found');
    without.uninstall();
  });

  it('delivers shell events through page channels, in order, until unlistened', async () => {
    bridge = installFakeBridge();
    const seen: unknown[] = [];
    const unlisten = await listen<string[]>('deep-link://new-url', (e) => seen.push(e.payload));
    bridge.emit('deep-link://new-url', ['velmora://a']);
    bridge.emit('deep-link://new-url', ['velmora://b']);
    unlisten();
    await Promise.resolve();
    bridge.emit('deep-link://new-url', ['velmora://c']);
    expect(seen).toEqual([['velmora://a'], ['velmora://b']]);
    expect(bridge.listenerCount('deep-link://new-url')).toBe(0);
  });
});
