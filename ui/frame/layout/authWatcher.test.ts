import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { IdentityUser } from '../identity/identityService';
import { startAuthWatcher, type AuthWatcherHooks } from './authWatcher';

const someone = { uid: 'u1' } as IdentityUser;

function rig(path: string, delay = 500) {
  let emit: (user: IdentityUser | null) => void = () => undefined;
  const unsubscribe = vi.fn();
  const state = { path };
  const hooks = {
    onUserChanged: (listener: (user: IdentityUser | null) => void) => {
      emit = listener;
      return unsubscribe;
    },
    firstEventDelayMs: delay,
    currentPath: () => state.path,
    replaceRoute: vi.fn((next: string) => {
      state.path = next;
    }),
    showChildren: vi.fn(),
    onSignedOut: vi.fn(),
    resetNearbyDevices: vi.fn(),
  } satisfies AuthWatcherHooks;
  const stop = startAuthWatcher(hooks);
  return { hooks, stop, state, unsubscribe, emit: (u: IdentityUser | null) => emit(u) };
}

describe('auth watcher', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('decides the first event after the delay, on the address of that moment', () => {
    const r = rig('/');
    r.emit(someone);
    vi.advanceTimersByTime(499);
    expect(r.hooks.replaceRoute).not.toHaveBeenCalled();
    r.state.path = '/auth/login';
    vi.advanceTimersByTime(1);
    expect(r.hooks.replaceRoute).toHaveBeenCalledWith('/dashboard');
    expect(r.hooks.showChildren).toHaveBeenCalledTimes(1);
    // The first event is not a sign-out, even without a user.
    expect(r.hooks.onSignedOut).not.toHaveBeenCalled();
  });

  it('a later sign-out cleans up and leaves for the sign-in page once', () => {
    const r = rig('/patients', 0);
    r.emit(someone);
    vi.runAllTimers();
    expect(r.hooks.replaceRoute).not.toHaveBeenCalled();
    r.emit(null);
    expect(r.hooks.onSignedOut).toHaveBeenCalledTimes(1);
    expect(r.hooks.resetNearbyDevices).toHaveBeenCalledTimes(1);
    expect(r.hooks.replaceRoute).toHaveBeenCalledWith('/auth/login');
    r.emit(null);
    expect(r.hooks.onSignedOut).toHaveBeenCalledTimes(2);
    expect(r.hooks.replaceRoute).toHaveBeenCalledTimes(1);
    r.emit(someone);
    expect(r.hooks.replaceRoute).toHaveBeenCalledTimes(1);
  });

  it('a first signed-out state on a sign-in page stays, and an unmount cancels the decision', () => {
    const stays = rig('/auth', 0);
    stays.emit(null);
    vi.runAllTimers();
    expect(stays.hooks.replaceRoute).not.toHaveBeenCalled();
    expect(stays.hooks.showChildren).toHaveBeenCalled();

    const gone = rig('/patients');
    gone.emit(null);
    gone.stop();
    vi.runAllTimers();
    expect(gone.hooks.replaceRoute).not.toHaveBeenCalled();
    expect(gone.unsubscribe).toHaveBeenCalled();
  });
});
