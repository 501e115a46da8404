import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { redirectTarget } from './redirectTarget';

describe('redirectTarget', () => {
  it.each([
    ['/', true, '/dashboard'],
    ['/index.html', true, '/dashboard'],
    ['/auth/login/', true, '/dashboard'],
    ['/auth', true, '/dashboard'],
    ['/auth/welcome', true, null],
    ['/auth/callback/', true, null],
    ['/patients', true, null],
    ['/join/abc', true, null],
    ['/patients', false, '/auth/login'],
    ['/', false, '/auth/login'],
    ['/index.html', false, '/auth/login'],
    ['/auth', false, null],
    ['/auth/sign-up', false, null],
    ['/join/abc', false, null],
    ['/authority', false, '/auth/login'],
  ])('%s signed in %s -> %s', (path, signedIn, target) => {
    expect(redirectTarget(path, signedIn)).toBe(target);
  });
});

// The inline boot script of index.html, run against the cases of a fresh document.
const html = readFileSync(join(__dirname, '../../index.html'), 'utf8');
const boot = /<script>([\s\S]*?)<\/script>/.exec(html)![1];

function runBoot(path: string, stored: string | null, shell = false): string[] {
  document.documentElement.className = '';
  localStorage.clear();
  if (stored !== null) localStorage.setItem('persist:auth', stored);
  window.history.replaceState(null, '', path);
  if (shell) (window as unknown as Record<string, unknown>).__velmoraNative = {};
  new Function(boot)();
  delete (window as unknown as Record<string, unknown>).__velmoraNative;
  return [...document.documentElement.classList];
}

describe('boot script', () => {
  afterEach(() => window.history.replaceState(null, '', '/'));
  const withUser = (user: unknown) => JSON.stringify({ user: JSON.stringify(user) });
  it.each([
    ['/', null, ['auth-boot']],
    ['/', withUser({ name: 'x' }), ['auth-boot']],
    ['/', withUser({ id: '' }), ['auth-boot']],
    ['/', '{not json', ['auth-boot']],
    ['/', JSON.stringify({ user: '{broken' }), ['auth-boot']],
    ['/', withUser({ id: 7 }), []],
    ['/', withUser({ id: 'u1' }), []],
    ['/auth', null, []],
    ['/auth/', null, []],
    ['/auth/login', null, ['auth-boot']],
    ['/patients', null, []],
  ])('%s with %s -> %j', (path, stored, classes) => {
    expect(runBoot(path, stored)).toEqual(classes);
  });

  it('inside the shell marks the document and stops', () => {
    expect(runBoot('/auth/login', null, true)).toEqual(['velmora-shell']);
  });

  it('swallows a storage that throws', () => {
    const original = Object.getOwnPropertyDescriptor(window, 'localStorage')!;
    Object.defineProperty(window, 'localStorage', { configurable: true, get: () => { throw new Error('denied'); } });
    try {
      window.history.replaceState(null, '', '/');
      document.documentElement.className = '';
      expect(() => new Function(boot)()).not.toThrow();
      expect([...document.documentElement.classList]).toEqual(['auth-boot']);
    } finally {
      Object.defineProperty(window, 'localStorage', original);
    }
  });
});
