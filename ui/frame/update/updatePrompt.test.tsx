import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';
import { createApiClient } from '../api/apiClient';
import { installFakeBridge } from '../testing/fakeBridge';
import { DISMISSED_KEY, INSTALL_FAILED, UpdatePrompt } from './UpdatePrompt';
import { nativeUpdateOffer, storeUpdateOffer, type UpdateOffer } from './updateOffer';

const offer = (over: Partial<UpdateOffer> = {}): UpdateOffer => ({
  version: '0.12.0',
  notes: 'Faster scans\nFixes',
  required: false,
  install: vi.fn(async () => undefined),
  ...over,
});

afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe('UpdatePrompt', () => {
  it('offers an update with its notes; "Later" stores the version and hides it', async () => {
    const user = userEvent.setup();
    const { unmount } = render(<UpdatePrompt check={async () => offer()} />);
    expect(await screen.findByText('Update available')).toBeInTheDocument();
    expect(screen.getByText('Velmora 0.12.0 is available.')).toBeInTheDocument();
    expect(screen.getByText(/Faster scans/).textContent).toBe('Faster scans\nFixes');
    await user.click(screen.getByRole('button', { name: 'Later' }));
    expect(screen.queryByText('Update available')).toBeNull();
    expect(localStorage.getItem(DISMISSED_KEY)).toBe('0.12.0');
    unmount();
    // The next load offers the same version no more, a required one still.
    const again = render(<UpdatePrompt check={async () => offer()} />);
    await act(async () => undefined);
    expect(screen.queryByText('Update available')).toBeNull();
    again.unmount();
    render(<UpdatePrompt check={async () => offer({ required: true })} />);
    expect(await screen.findByText('Update required')).toBeInTheDocument();
    expect(screen.getByText('This version of Velmora is no longer supported. Update to keep using it.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Later' })).toBeNull();
  });

  it('an offer without a version reads the bare text and stores nothing on "Later"', async () => {
    const user = userEvent.setup();
    render(<UpdatePrompt check={async () => offer({ version: '', notes: null })} />);
    expect(await screen.findByText('Velmora  is available.', { normalizer: (t) => t })).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Later' }));
    expect(localStorage.getItem(DISMISSED_KEY)).toBeNull();
  });

  it('a failed install shows its text and leaves both buttons usable', async () => {
    const user = userEvent.setup();
    let fail: (e: Error) => void = () => undefined;
    const install = vi.fn(() => new Promise<void>((_, reject) => (fail = reject)));
    render(<UpdatePrompt check={async () => offer({ install })} />);
    await user.click(await screen.findByRole('button', { name: 'Update' }));
    expect(screen.getByRole('button', { name: /Updating/ })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Later' })).toBeDisabled();
    await act(async () => fail(new Error('bad signature')));
    expect(screen.getByText(INSTALL_FAILED)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Update' })).toBeEnabled();
    expect(screen.getByRole('button', { name: 'Later' })).toBeEnabled();
  });

  it('a failed check and a check answered after unmount show nothing', async () => {
    render(<UpdatePrompt check={async () => Promise.reject(new Error('offline'))} />);
    await act(async () => undefined);
    expect(screen.queryByTestId('update-prompt')).toBeNull();
    let answer: (o: UpdateOffer) => void = () => undefined;
    const late = render(<UpdatePrompt check={() => new Promise((r) => (answer = r))} />);
    late.unmount();
    await act(async () => answer(offer()));
    expect(screen.queryByTestId('update-prompt')).toBeNull();
  });
});

describe('native check', () => {
  it.each([
    [true, true],
    ['true', false],
    [undefined, false],
  ])('required %j gives required %s; install downloads then restarts', async (required, want) => {
    const bridge = installFakeBridge({ platform: 'linux' });
    try {
      bridge.on('plugin:updater|check', () => ({ rid: 4, version: '0.12.0', body: 'notes', rawJson: { version: '0.12.0', required } }));
      bridge.on('plugin:updater|download_and_install', () => null);
      bridge.on('plugin:process|restart', () => null);
      const found = await nativeUpdateOffer();
      expect(found).toMatchObject({ version: '0.12.0', notes: 'notes', required: want });
      await found!.install();
      expect(bridge.calls.map((c) => c.cmd)).toEqual([
        'plugin:updater|check',
        'plugin:updater|download_and_install',
        'plugin:process|restart',
      ]);
      expect(bridge.callsOf('plugin:updater|download_and_install')).toEqual([{ rid: 4 }]);
    } finally {
      bridge.uninstall();
    }
  });

  it('no update answers no offer; a failed download never restarts', async () => {
    const bridge = installFakeBridge({ platform: 'linux' });
    try {
      bridge.on('plugin:updater|check', () => null);
      expect(await nativeUpdateOffer()).toBeNull();
      bridge.on('plugin:updater|check', () => ({ rid: 1, version: '0.12.0', body: null, rawJson: {} }));
      bridge.on('plugin:updater|download_and_install', () => {
        throw 'the signature does not match the file';
      });
      const found = await nativeUpdateOffer();
      await expect(found!.install()).rejects.toBeTruthy();
      expect(bridge.callsOf('plugin:process|restart')).toEqual([]);
    } finally {
      bridge.uninstall();
    }
  });

  it('on linux the prompt asks the shell updater and shows its offer', async () => {
    const bridge = installFakeBridge({ platform: 'linux' });
    try {
      bridge.on('plugin:updater|check', () => ({ rid: 2, version: '0.12.0', body: 'n', rawJson: { required: true } }));
      render(<UpdatePrompt />);
      expect(await screen.findByText('Update required')).toBeInTheDocument();
      expect(bridge.callsOf('plugin:updater|check')).toEqual([{}]);
    } finally {
      bridge.uninstall();
    }
  });
});

describe('store check', () => {
  const seen: string[] = [];
  let body: Record<string, unknown> = {};
  const server = setupServer(
    http.get('http://api.test/v2/app-versions/:platform', ({ request }) => {
      seen.push(request.url);
      return HttpResponse.json(body);
    }),
  );
  beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
  afterAll(() => server.close());
  const api = createApiClient({
    base: 'http://api.test/v2',
    identity: { ready: async () => undefined, hasUser: () => false, freshIdToken: async () => null, signOut: async () => undefined },
  });
  const open = vi.fn(async () => undefined);
  const full = { latestVersion: '2.0.0', releaseNotes: 'n', updateAvailable: true, updateRequired: false, usesStore: true, storeUrl: 'https://store/x' };

  it.each([
    [{}, true],
    [{ usesStore: false, updateRequired: true }, false],
    [{ storeUrl: '', updateRequired: true }, false],
    [{ updateAvailable: false }, false],
    [{ updateAvailable: false, updateRequired: true }, true],
  ])('answer %j gives an offer: %s', async (change, has) => {
    body = { ...full, ...change };
    const found = await storeUpdateOffer('windows', api, async () => '0.11.0', open);
    expect(found !== null).toBe(has);
    expect(seen.at(-1)).toBe('http://api.test/v2/app-versions/windows?current=0.11.0');
    if (found) {
      await found.install();
      expect(open).toHaveBeenLastCalledWith('https://store/x');
    }
  });

  it('asks nothing without a running version', async () => {
    seen.length = 0;
    expect(await storeUpdateOffer('ios', api, async () => '', open)).toBeNull();
    expect(seen).toEqual([]);
  });
});

describe('platform without a check', () => {
  it('web makes no request', async () => {
    const fetcher = vi.spyOn(globalThis, 'fetch');
    render(<UpdatePrompt />);
    await waitFor(() => expect(screen.queryByTestId('update-prompt')).toBeNull());
    expect(fetcher).not.toHaveBeenCalled();
  });
});
