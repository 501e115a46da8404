import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../testing/fakeBridge';
import { getAppVersion, getPlatform, isMacosLike, isMobileApp, isWeb, openExternal } from './platformInfo';

let uninstall: (() => void) | undefined;
afterEach(() => {
  uninstall?.();
  uninstall = undefined;
  delete window.__velmoraOs;
});

describe('getPlatform', () => {
  it('is "web" without the OS global, or with a broken one', () => {
    expect(getPlatform()).toBe('web');
    window.__velmoraOs = {};
    expect(getPlatform()).toBe('web');
    Object.defineProperty(window, '__velmoraOs', {
      configurable: true,
      get() {
        throw new Error('boom');
      },
    });
    expect(getPlatform()).toBe('web');
    delete window.__velmoraOs;
  });

  it('reads the platform the shell publishes; linux takes the macOS branches', () => {
    window.__velmoraOs = { platform: 'linux', os_type: 'linux', family: 'unix' };
    expect(getPlatform()).toBe('linux');
    expect(isMacosLike()).toBe(true);
    expect(isWeb()).toBe(false);
    expect(isMobileApp()).toBe(false);
    expect(isMacosLike('windows')).toBe(false);
    expect(isMobileApp('android')).toBe(true);
  });
});

describe('getAppVersion', () => {
  it('is the manifest version on the web', async () => {
    expect(await getAppVersion()).toBe('0.11.0');
  });

  it('asks the shell, falling back to the manifest version when the call fails', async () => {
    const bridge = installFakeBridge({ platform: 'linux' });
    uninstall = bridge.uninstall;
    bridge.on('plugin:app|version', () => '0.12.3');
    expect(await getAppVersion()).toBe('0.12.3');
    bridge.on('plugin:app|version', () => {
      throw 'Command plugin:app|version not allowed by ACL';
    });
    expect(await getAppVersion()).toBe('0.11.0');
  });
});

describe('openExternal', () => {
  it('goes through the opener inside the shell, also for mailto', async () => {
    const bridge = installFakeBridge({ platform: 'linux' });
    uninstall = bridge.uninstall;
    bridge.on('plugin:opener|open_url', { args: { url: 'string' } });
    await openExternal('mailto:help@example.org');
    await openExternal('https://example.org/a');
    expect(bridge.callsOf('plugin:opener|open_url')).toEqual([
      { url: 'mailto:help@example.org' },
      { url: 'https://example.org/a' },
    ]);
  });

  it('rejects to the caller when the shell refuses', async () => {
    const bridge = installFakeBridge({ platform: 'linux', allow: [] });
    uninstall = bridge.uninstall;
    await expect(openExternal('https://example.org')).rejects.toBe(
      'Command plugin:opener|open_url not allowed by ACL',
    );
  });

  it.each([
    ['MAILTO:a@b.c', {}, 'same'],
    ['tel:+4912345', {}, 'same'],
    ['Sms:12345', {}, 'same'],
    ['https://example.org', { sameTab: true }, 'same'],
    ['https://example.org', {}, 'new'],
  ] as const)('on the web %s %o opens in the %s window', async (url, options, where) => {
    const assign = vi.fn();
    vi.spyOn(window, 'location', 'get').mockReturnValue({ ...window.location, assign } as Location);
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await openExternal(url, options);
    if (where === 'same') {
      expect(assign).toHaveBeenCalledWith(url);
      expect(open).not.toHaveBeenCalled();
    } else {
      expect(open).toHaveBeenCalledWith(url, '_blank', 'noopener,noreferrer');
      expect(assign).not.toHaveBeenCalled();
    }
  });

  it('on the web navigates this window when a new window is refused', async () => {
    const assign = vi.fn();
    vi.spyOn(window, 'location', 'get').mockReturnValue({ ...window.location, assign } as Location);
    vi.spyOn(window, 'open').mockImplementation(() => {
      throw new Error('blocked');
    });
    await openExternal('https://example.org');
    expect(assign).toHaveBeenCalledWith('https://example.org');
  });
});
