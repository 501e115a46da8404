// The hidden staff-exit gesture: five taps on the logo, each within 2000 ms of the one before.
import { useCallback, useEffect, useRef } from 'react';
import { KIOSK } from './kioskRules';

export function useLogoGesture(onGesture: () => void): () => void {
  const count = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const latest = useRef(onGesture);
  latest.current = onGesture;

  const clear = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };
  useEffect(() => clear, []);

  return useCallback(() => {
    clear();
    count.current += 1;
    if (count.current >= KIOSK.logoTaps) {
      count.current = 0;
      latest.current();
      return;
    }
    timer.current = setTimeout(() => {
      count.current = 0;
      timer.current = null;
    }, KIOSK.logoTapWindowMs);
  }, []);
}
