// Turns the window size and the platform into the layout class the frames use.
import { useEffect, useState } from 'react';
import { getPlatform, isDesktopPlatform } from './platformInfo';

export type SizeClass = 'mobile' | 'tablet' | 'desktop';

export interface LayoutModeState {
  width: number;
  height: number;
  sizeIs: SizeClass;
  isMobile: boolean;
  isTablet: boolean;
  isDesktop: boolean;
  /** Use the desktop frame. */
  isDesktopOS: boolean;
  /** Use the tablet frame. */
  isTabletLayout: boolean;
}

export const MOBILE_BELOW_PX = 640;
export const DESKTOP_FROM_PX = 1024;

export function layoutModeFor(platform: string, width: number, height: number): LayoutModeState {
  const desktopPlatform = isDesktopPlatform(platform);
  const desktopCapable = desktopPlatform || platform === 'web';
  const sizeIs: SizeClass =
    width < MOBILE_BELOW_PX ? 'mobile' : width < DESKTOP_FROM_PX || !desktopCapable ? 'tablet' : 'desktop';
  const isDesktopOS = desktopPlatform || (desktopCapable && sizeIs === 'desktop');
  return {
    width,
    height,
    sizeIs,
    isMobile: sizeIs === 'mobile',
    isTablet: sizeIs === 'tablet',
    isDesktop: sizeIs === 'desktop',
    isDesktopOS,
    isTabletLayout: !isDesktopOS && sizeIs === 'tablet',
  };
}

// Read once when the interface loads: the platform never changes during a page's life.
const loadPlatform = getPlatform();

function windowSize(): { width: number; height: number } {
  if (typeof window === 'undefined') return { width: 0, height: 0 };
  return { width: window.innerWidth, height: window.innerHeight };
}

/** The layout class for the current window; re-evaluated on every window "resize". */
export function useLayoutMode(): LayoutModeState {
  const [size, setSize] = useState(windowSize);
  useEffect(() => {
    const onResize = () => setSize(windowSize());
    window.addEventListener('resize', onResize);
    onResize();
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return layoutModeFor(loadPlatform, size.width, size.height);
}

/** The shared name under which the frames know the hook. */
export const LayoutMode = useLayoutMode;
