import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  clearPendingJoin,
  consumeJoinSwitch,
  dismissJoin,
  isJoinDismissed,
  joinPath,
  markJoinSwitch,
  readPendingJoin,
  savePendingJoin,
} from './pendingJoinStore';

const DAY = 86_400_000;
const T0 = Date.UTC(2026, 0, 10, 9);

afterEach(() => localStorage.clear());

describe('the pending invitation', () => {
  it('is valid for 24 hours and reading never removes it', () => {
    savePendingJoin('tok/1', T0);
    expect(JSON.parse(localStorage.getItem('velmora.pendingJoin')!)).toEqual({ token: 'tok/1', savedAt: T0 });
    expect(readPendingJoin(T0 + DAY)).toBe('tok/1');
    expect(readPendingJoin(T0 + DAY + 1)).toBeNull();
    expect(localStorage.getItem('velmora.pendingJoin')).not.toBeNull();
    expect(readPendingJoin(T0 + 1)).toBe('tok/1');
    clearPendingJoin();
    expect(readPendingJoin(T0)).toBeNull();
  });

  it.each([
    ['not JSON', '{token'],
    ['a text', '"tok"'],
    ['no savedAt', '{"token":"tok"}'],
    ['savedAt as text', `{"token":"tok","savedAt":"${T0}"}`],
    ['token as a number', `{"token":5,"savedAt":${T0}}`],
    ['null', 'null'],
  ])('a damaged value (%s) reads as none and stays', (_name, stored) => {
    localStorage.setItem('velmora.pendingJoin', stored);
    expect(readPendingJoin(T0)).toBeNull();
    expect(localStorage.getItem('velmora.pendingJoin')).toBe(stored);
  });

  it('unavailable storage reads as empty and writes nothing', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(() => savePendingJoin('t', T0)).not.toThrow();
    expect(readPendingJoin(T0)).toBeNull();
    expect(() => dismissJoin('t', 'a@b.c')).not.toThrow();
    expect(isJoinDismissed('t', 'a@b.c')).toBe(false);
    expect(consumeJoinSwitch('t')).toBe(false);
  });
});

describe('dismissed invitations', () => {
  const stored = () => JSON.parse(localStorage.getItem('velmora.dismissedJoins')!) as { token: string; email: string }[];

  it('compares e-mail trimmed and in lower case; the token exactly', () => {
    dismissJoin('T1', ' Ann@Clinic.test ');
    expect(isJoinDismissed('T1', 'ann@clinic.test')).toBe(true);
    expect(isJoinDismissed('t1', 'ann@clinic.test')).toBe(false);
    expect(isJoinDismissed('T1', 'bob@clinic.test')).toBe(false);
  });

  it('an equal dismissal moves to the end instead of being added twice', () => {
    dismissJoin('A', 'x@y.z');
    dismissJoin('B', 'x@y.z');
    dismissJoin('A', 'X@Y.Z');
    expect(stored()).toEqual([
      { token: 'B', email: 'x@y.z' },
      { token: 'A', email: 'X@Y.Z' },
    ]);
  });

  it('the 21st dismissal pushes out the first', () => {
    for (let i = 1; i <= 21; i += 1) dismissJoin(`T${i}`, 'x@y.z');
    expect(stored()).toHaveLength(20);
    expect(isJoinDismissed('T1', 'x@y.z')).toBe(false);
    expect(isJoinDismissed('T2', 'x@y.z')).toBe(true);
    expect(stored()[19].token).toBe('T21');
  });

  it('entries of another shape are ignored and dropped at the next write', () => {
    localStorage.setItem('velmora.dismissedJoins', JSON.stringify([{ token: 'A' }, 'B', { token: 'C', email: 'c@d.e' }, null]));
    expect(isJoinDismissed('A', '')).toBe(false);
    expect(isJoinDismissed('C', 'c@d.e')).toBe(true);
    dismissJoin('D', 'd@e.f');
    expect(stored()).toEqual([
      { token: 'C', email: 'c@d.e' },
      { token: 'D', email: 'd@e.f' },
    ]);
    localStorage.setItem('velmora.dismissedJoins', '{"token":"A","email":"a"}');
    expect(isJoinDismissed('A', 'a')).toBe(false);
  });
});

describe('the account-switch mark and the join address', () => {
  it('is consumed only by its own token', () => {
    markJoinSwitch('abc');
    expect(consumeJoinSwitch('xyz')).toBe(false);
    expect(localStorage.getItem('velmora.joinSwitch')).toBe('abc');
    expect(consumeJoinSwitch('abc')).toBe(true);
    expect(consumeJoinSwitch('abc')).toBe(false);
  });

  it('encodes the token', () => {
    expect(joinPath('a b/c?d')).toBe('/join/a%20b%2Fc%3Fd');
  });
});
