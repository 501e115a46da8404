// Focus "on opening" for a field of a screen in a stack: a screen that mounts beneath another
// (while the previous page slides away) is hidden and cannot take the focus yet, so the field
// takes it once its screen is on top, once.
import { useEffect, useRef, type RefObject } from 'react';
import { useScreenOnTop } from './ScreenStack';

export function useFocusWhenOnTop(target: RefObject<HTMLElement | null>, enabled = true): void {
  const onTop = useScreenOnTop();
  const done = useRef(false);
  useEffect(() => {
    if (!enabled || !onTop || done.current || !target.current) return;
    done.current = true;
    target.current.focus();
  }, [enabled, onTop, target]);
}
