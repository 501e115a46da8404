// While an edge swipe follows the finger, the browser's own touch scrolling of the area stays off.
import { useEffect, type RefObject } from 'react';
import type { SwipeTrack } from './edgeSwipe';

export function useSwipeScrollBlock(area: RefObject<HTMLElement | null>, swipe: RefObject<SwipeTrack | null>, enabled: boolean): void {
  useEffect(() => {
    const element = area.current;
    if (!element || !enabled) return undefined;
    const block = (event: TouchEvent) => {
      if (swipe.current?.active && event.cancelable) event.preventDefault();
    };
    element.addEventListener('touchmove', block, { passive: false });
    return () => element.removeEventListener('touchmove', block);
  }, [area, swipe, enabled]);
}
