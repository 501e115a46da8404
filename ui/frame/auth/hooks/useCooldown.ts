// A resend cool-down in whole seconds, counted down by one every second while above 0.
import { useEffect, useState } from 'react';

export function useCooldown(): [number, (seconds: number) => void] {
  const [left, setLeft] = useState(0);
  useEffect(() => {
    if (left <= 0) return undefined;
    const timer = setTimeout(() => setLeft((value) => Math.max(0, value - 1)), 1000);
    return () => clearTimeout(timer);
  }, [left]);
  return [left, (seconds) => setLeft(Number.isFinite(seconds) && seconds > 0 ? Math.ceil(seconds) : 0)];
}
