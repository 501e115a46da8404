import { describe, expect, it } from 'vitest';
import { act, renderHook } from '@testing-library/react';
import { layoutModeFor, useLayoutMode } from './layoutMode';

describe('layoutModeFor', () => {
  it.each([
    // platform, width, sizeIs, isDesktopOS, isTabletLayout
    ['macos', 500, 'mobile', true, false],
    ['linux', 500, 'mobile', true, false],
    ['linux', 800, 'tablet', true, false],
    ['linux', 1400, 'desktop', true, false],
    ['windows', 700, 'tablet', true, false],
    ['web', 639, 'mobile', false, false],
    ['web', 640, 'tablet', false, true],
    ['web', 800, 'tablet', false, true],
    ['web', 1023, 'tablet', false, true],
    ['web', 1024, 'desktop', true, false],
    ['ios', 1366, 'tablet', false, true],
    ['ios', 390, 'mobile', false, false],
    ['android', 1280, 'tablet', false, true],
    ['freebsd', 1280, 'tablet', false, true],
  ] as const)('%s at %i px', (platform, width, sizeIs, isDesktopOS, isTabletLayout) => {
    const mode = layoutModeFor(platform, width, 700);
    expect(mode).toMatchObject({ width, height: 700, sizeIs, isDesktopOS, isTabletLayout });
    expect([mode.isMobile, mode.isTablet, mode.isDesktop]).toEqual([
      sizeIs === 'mobile',
      sizeIs === 'tablet',
      sizeIs === 'desktop',
    ]);
  });
});

describe('useLayoutMode', () => {
  it('follows window resizes', () => {
    Object.assign(window, { innerWidth: 1200, innerHeight: 800 });
    const { result } = renderHook(() => useLayoutMode());
    // jsdom has no OS global: the platform is "web".
    expect(result.current.sizeIs).toBe('desktop');
    act(() => {
      Object.assign(window, { innerWidth: 800, innerHeight: 600 });
      window.dispatchEvent(new Event('resize'));
    });
    expect(result.current).toMatchObject({ width: 800, height: 600, isTabletLayout: true, isDesktopOS: false });
  });
});
