import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

// The layout reads the platform once at load, so each case loads the modules afresh.
async function renderOn(platform: string, width: number) {
  vi.resetModules();
  window.__velmoraOs = { platform };
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: width });
  const { TabBarSpacer } = await import('./TabBarSpacer');
  return render(<TabBarSpacer />).container;
}

afterEach(() => {
  cleanup();
  delete window.__velmoraOs;
});

describe('TabBarSpacer', () => {
  it('renders nothing on a macOS or Linux window', async () => {
    expect((await renderOn('macos', 500)).innerHTML).toBe('');
    expect((await renderOn('linux', 500)).innerHTML).toBe('');
  });

  it('is a bottom safe-area spacer in the tablet layout', async () => {
    const container = await renderOn('ios', 800);
    expect(container.querySelector('.tab-bar-spacer')).toBeNull();
    expect(container.querySelector('.safe-area-spacer-bottom')).not.toBeNull();
  });

  it('clears the phone tab bar by 92 px', async () => {
    const container = await renderOn('android', 390);
    expect((container.querySelector('.tab-bar-spacer') as HTMLElement).style.paddingBottom).toBe('92px');
    expect(container.querySelector('.safe-area-spacer-bottom')).not.toBeNull();
  });
});
