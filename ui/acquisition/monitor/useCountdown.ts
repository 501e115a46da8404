// The seconds before a scan starts: counts down once a second and runs its end one second after
// showing 1; cancelled by hand or when the page goes.
import { useCallback, useEffect, useRef, useState } from 'react';

export function useCountdown() {
  const [left, setLeft] = useState(0);
  const timer = useRef<ReturnType<typeof setInterval> | null>(null);

  const cancel = useCallback(() => {
    if (timer.current !== null) clearInterval(timer.current);
    timer.current = null;
    setLeft(0);
  }, []);
  useEffect(() => () => cancel(), [cancel]);

  const start = (seconds: number, onDone: () => void) => {
    let remaining = seconds;
    setLeft(remaining);
    timer.current = setInterval(() => {
      remaining -= 1;
      if (remaining > 0) {
        setLeft(remaining);
        return;
      }
      cancel();
      onDone();
    }, 1000);
  };

  return { left, start, cancel };
}
