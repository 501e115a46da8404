import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { channelIdOf, installFakeBridge, type FakeBridge } from '../../frame/testing/fakeBridge';
import { BleBackend, webBluetooth } from './bleBackend';
import { BleUnsupportedError, type BleDevice } from './records';

let bridge: FakeBridge & { uninstall(): void };
let stopFails = false;

function device(name: string, address = `AA:${name}`): BleDevice {
  return { address, name, isConnected: false, isBonded: false, manufacturerData: {}, serviceData: {}, services: [], rssi: -50 };
}

function scanChannel(): number {
  const scans = bridge.callsOf('plugin:gattway|scan');
  return channelIdOf(scans[scans.length - 1].onDevices);
}

/** Lets the bridge's promise chains run without moving the clock. */
async function settle(): Promise<void> {
  for (let i = 0; i < 10; i += 1) await Promise.resolve();
}

beforeEach(() => {
  vi.useFakeTimers();
  stopFails = false;
  bridge = installFakeBridge({ platform: 'linux' });
  bridge.on('plugin:gattway|scan', { args: { timeout: 'integer', onDevices: 'channel', allowIbeacons: 'boolean' } });
  bridge.on('plugin:gattway|stop_scan', () => {
    if (stopFails) throw 'No scan in progress';
    return null;
  });
});
afterEach(() => {
  bridge.uninstall();
  vi.useRealTimers();
});

describe('findAddressByName on the desktop', () => {
  it('initialises Bluetooth, matches the trimmed name exactly and stops the scan', async () => {
    const found = BleBackend.findAddressByName('JQX600-1');
    await settle();
    expect(bridge.calls.map((c) => c.cmd)).toEqual(['init_bluetooth', 'plugin:gattway|scan']);
    expect(bridge.callsOf('plugin:gattway|scan')[0].timeout).toBe(10000);
    bridge.send(scanChannel(), [device('jqx600-1'), device('JQX600-10')]);
    bridge.send(scanChannel(), [device('jqx600-1'), device('JQX600-1 ', 'AA:RIGHT')]);
    await expect(found).resolves.toBe('AA:RIGHT');
    expect(bridge.callsOf('plugin:gattway|stop_scan')).toHaveLength(1);
  });

  it('resolves null after the timeout, stops the scan once and ignores a later list', async () => {
    const found = BleBackend.findAddressByName('JQX600-1');
    let result: string | null | undefined;
    void found.then((r) => (result = r));
    await settle();
    await vi.advanceTimersByTimeAsync(9_999);
    expect(result).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(result).toBeNull();
    bridge.send(scanChannel(), [device('JQX600-1')]);
    await settle();
    expect(result).toBeNull();
    expect(bridge.callsOf('plugin:gattway|stop_scan')).toHaveLength(1);
  });

  it('a refused stop request does not keep the address back', async () => {
    stopFails = true;
    const found = BleBackend.findAddressByName('S1', 2000);
    await settle();
    expect(bridge.callsOf('plugin:gattway|scan')[0].timeout).toBe(2000);
    bridge.send(scanChannel(), [device('S1')]);
    await expect(found).resolves.toBe('AA:S1');
    // The timer was cancelled: nothing more happens when it would have fired.
    await vi.advanceTimersByTimeAsync(5_000);
    expect(bridge.callsOf('plugin:gattway|stop_scan')).toHaveLength(1);
  });

  it('a stop request that never answers holds the address back 2 s at most', async () => {
    bridge.on('plugin:gattway|stop_scan', () => new Promise(() => undefined));
    let result: string | null | undefined;
    void BleBackend.findAddressByName('S1').then((r) => (result = r));
    await settle();
    bridge.send(scanChannel(), [device('S1')]);
    await vi.advanceTimersByTimeAsync(1_999);
    expect(result).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(result).toBe('AA:S1');
  });

  it('a scan that fails to start rejects with its text and sends no stop', async () => {
    bridge.on('plugin:gattway|scan', () => {
      throw 'Bluetooth adapter is off';
    });
    await expect(BleBackend.findAddressByName('S1')).rejects.toBe('Bluetooth adapter is off');
    await vi.advanceTimersByTimeAsync(20_000);
    expect(bridge.callsOf('plugin:gattway|stop_scan')).toHaveLength(0);
  });

  it("a failed initialisation rejects with the native command's text before any scan", async () => {
    bridge.uninstall();
    bridge = installFakeBridge({ platform: 'linux', bluetoothInitError: 'no bluetooth adapters found' });
    await expect(BleBackend.findAddressByName('S1')).rejects.toBe('no bluetooth adapters found');
    expect(bridge.callsOf('plugin:gattway|scan')).toHaveLength(0);
  });
});

describe('the implementation is chosen on every call', () => {
  it('ensureBluetooth runs the native command each time on the desktop, the browser check on "web"', async () => {
    await BleBackend.ensureBluetooth();
    await BleBackend.ensureBluetooth();
    expect(bridge.callsOf('init_bluetooth')).toHaveLength(2);

    window.__velmoraOs = {};
    await expect(BleBackend.ensureBluetooth()).rejects.toBeInstanceOf(BleUnsupportedError);
    await expect(BleBackend.ensureBluetooth()).rejects.toThrow("This browser can't connect to Bluetooth devices. Use Chrome or Edge.");
    expect(bridge.callsOf('init_bluetooth')).toHaveLength(2);

    window.__velmoraOs = { platform: 'windows' };
    await BleBackend.ensureBluetooth();
    expect(bridge.callsOf('init_bluetooth')).toHaveLength(3);
  });

  it('startScan passes the timeout as a number and never the name prefix on the desktop', async () => {
    await BleBackend.ensureBluetooth();
    await BleBackend.startScan(() => undefined, '4000', 'JQX');
    expect(bridge.callsOf('plugin:gattway|scan')[0]).toMatchObject({ timeout: 4000, allowIbeacons: false });
    expect(Object.keys(bridge.callsOf('plugin:gattway|scan')[0]).sort()).toEqual(['allowIbeacons', 'onDevices', 'timeout']);
  });

  it('the browser forwards to the adapter: prefix kept, timeout as a number', async () => {
    window.__velmoraOs = { platform: 'web' };
    const startScan = vi.spyOn(webBluetooth, 'startScan').mockResolvedValue();
    const pickByName = vi.spyOn(webBluetooth, 'pickByName').mockResolvedValue('browser-id');
    const onDevices = () => undefined;
    await BleBackend.startScan(onDevices, '3000', 'JQX');
    expect(startScan).toHaveBeenCalledWith(onDevices, 3000, 'JQX');
    await expect(BleBackend.findAddressByName('JQX600-1')).resolves.toBe('browser-id');
    expect(pickByName).toHaveBeenCalledWith('JQX600-1');
    expect(bridge.calls).toHaveLength(0);
  });
});
