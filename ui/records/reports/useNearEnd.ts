// Calls `onNear` when a list ends within `threshold` px of the visible bottom: on scroll, and
// again whenever `deps` change while it still does (a short first page fills the screen).
import { useEffect, useRef, type DependencyList, type RefObject } from 'react';

export function useNearEnd(list: RefObject<HTMLElement | null>, threshold: number, onNear: () => void, deps: DependencyList, ownScroll = false) {
  const callback = useRef(onNear);
  callback.current = onNear;

  const distance = (): number => {
    const element = list.current;
    if (!element) return Infinity;
    if (ownScroll) return element.scrollHeight - element.scrollTop - element.clientHeight;
    return element.getBoundingClientRect().bottom - window.innerHeight;
  };

  useEffect(() => {
    const check = () => {
      if (distance() <= threshold) callback.current();
    };
    const target: EventTarget = ownScroll && list.current ? list.current : document;
    target.addEventListener('scroll', check, { capture: !ownScroll, passive: true });
    window.addEventListener('resize', check);
    return () => {
      target.removeEventListener('scroll', check, { capture: !ownScroll });
      window.removeEventListener('resize', check);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- `distance` reads only the ref and `ownScroll`
  }, [threshold, ownScroll]);

  useEffect(() => {
    if (distance() <= threshold) callback.current();
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the caller's `deps` say when to look again
  }, deps);
}
