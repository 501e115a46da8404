import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { channelIdOf, installFakeBridge, type FakeBridge } from '../../frame/testing/fakeBridge';
import { GattwayBindings } from './gattwayBindings';
import type { BleDevice } from './records';

const ECG = '0000ec09-0000-1000-8000-00805f9b34fb';
const SERVICE = '0000ec00-0000-1000-8000-00805f9b34fb';
const noop = () => undefined;

let bridge: FakeBridge & { uninstall(): void };

beforeEach(() => {
  bridge = installFakeBridge({ platform: 'linux', bluetoothInitialized: true });
  for (const cmd of [
    'get_adapter_state',
    'scan',
    'stop_scan',
    'connection_state',
    'scanning_state',
    'disconnect',
    'connect',
    'send',
    'send_string',
    'recv',
    'recv_string',
    'unsubscribe',
    'subscribe',
    'subscribe_string',
    'list_services',
  ]) {
    bridge.on(`plugin:gattway|${cmd}`, () => null);
  }
});
afterEach(() => bridge.uninstall());

/** The arguments of the one call made, with channels shown as "channel". */
function sentArgs(): { cmd: string; args: Record<string, unknown> } {
  const gattway = bridge.calls.filter((c) => c.cmd.startsWith('plugin:gattway|'));
  expect(gattway).toHaveLength(1);
  const { cmd, args } = gattway[0];
  return {
    cmd,
    args: Object.fromEntries(
      Object.entries(args).map(([k, v]) => [k, typeof v === 'string' && v.startsWith('__CHANNEL__:') ? 'channel' : v]),
    ),
  };
}

describe('each operation sends one command with its arguments', () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ['getAdapterState', () => GattwayBindings.getAdapterState(), 'get_adapter_state', {}],
    ['startScan 0', () => GattwayBindings.startScan(noop, 0), 'scan', { timeout: 10000, onDevices: 'channel', allowIbeacons: false }],
    ['startScan absent', () => GattwayBindings.startScan(noop), 'scan', { timeout: 10000, onDevices: 'channel', allowIbeacons: false }],
    ['startScan NaN', () => GattwayBindings.startScan(noop, Number('soon')), 'scan', { timeout: 10000, onDevices: 'channel', allowIbeacons: false }],
    ['startScan 2500 iBeacons', () => GattwayBindings.startScan(noop, 2500, true), 'scan', { timeout: 2500, onDevices: 'channel', allowIbeacons: true }],
    ['stopScan', () => GattwayBindings.stopScan(), 'stop_scan', {}],
    ['checkPermissions', () => GattwayBindings.checkPermissions(), 'check_permissions', { askIfDenied: true }],
    ['checkPermissions false', () => GattwayBindings.checkPermissions(false), 'check_permissions', { askIfDenied: false }],
    ['getConnectionUpdates', () => GattwayBindings.getConnectionUpdates(noop), 'connection_state', { update: 'channel' }],
    ['getScanningUpdates', () => GattwayBindings.getScanningUpdates(noop), 'scanning_state', { update: 'channel' }],
    ['disconnect', () => GattwayBindings.disconnect(), 'disconnect', {}],
    ['connect without callback', () => GattwayBindings.connect('AA:BB'), 'connect', { address: 'AA:BB', onDisconnect: 'channel', allowIbeacons: false }],
    ['send', () => GattwayBindings.send(ECG, [1, 255]), 'send', { characteristic: ECG, data: [1, 255], writeType: 'withResponse' }],
    [
      'send with service',
      () => GattwayBindings.send(ECG, [0], 'withoutResponse', SERVICE),
      'send',
      { characteristic: ECG, data: [0], writeType: 'withoutResponse', service: SERVICE },
    ],
    ['sendString', () => GattwayBindings.sendString(ECG, 'hi'), 'send_string', { characteristic: ECG, data: 'hi', writeType: 'withResponse' }],
    ['read', () => GattwayBindings.read(ECG), 'recv', { characteristic: ECG }],
    ['read with service', () => GattwayBindings.read(ECG, SERVICE), 'recv', { characteristic: ECG, service: SERVICE }],
    ['readString', () => GattwayBindings.readString(ECG), 'recv_string', { characteristic: ECG }],
    ['unsubscribe', () => GattwayBindings.unsubscribe(ECG), 'unsubscribe', { characteristic: ECG }],
    ['subscribe', () => GattwayBindings.subscribe(ECG, noop), 'subscribe', { characteristic: ECG, onData: 'channel' }],
    ['subscribeString', () => GattwayBindings.subscribeString(ECG, noop), 'subscribe_string', { characteristic: ECG, onData: 'channel' }],
    ['listServices', () => GattwayBindings.listServices('AA:BB'), 'list_services', { address: 'AA:BB' }],
  ])('%s', async (_name, run, cmd, args) => {
    await run();
    const sent = sentArgs();
    expect(sent.cmd).toBe(`plugin:gattway|${cmd}`);
    // Exact keys: an absent optional is left out, not sent as null.
    expect(sent.args).toStrictEqual(args);
  });
});

describe('channels and answers', () => {
  it('device lists reach onDevices in order; the answer of a read is its bytes', async () => {
    const lists: BleDevice[][] = [];
    await GattwayBindings.startScan((devices) => lists.push(devices), 1000);
    const channel = channelIdOf(bridge.callsOf('plugin:gattway|scan')[0].onDevices);
    const device = { address: 'AA', name: 'JQX600-1', isConnected: false, isBonded: false } as BleDevice;
    bridge.send(channel, [device]);
    bridge.send(channel, []);
    expect(lists).toEqual([[device], []]);

    bridge.on('plugin:gattway|recv', () => [100]);
    expect(await GattwayBindings.read(ECG)).toEqual([100]);
  });

  it('the disconnect channel reaches the callback when one is given', async () => {
    let drops = 0;
    await GattwayBindings.connect('AA:BB', () => {
      drops += 1;
    });
    bridge.send(channelIdOf(bridge.callsOf('plugin:gattway|connect')[0].onDisconnect), null);
    expect(drops).toBe(1);
  });

  it("rejects with the plug-in's plain text", async () => {
    bridge.bluetoothInitialized = false;
    await expect(GattwayBindings.stopScan()).rejects.toBe('Handler not initialized');
  });
});
