// Whether the window is at least a given width, followed on every "resize".
import { useEffect, useState } from 'react';

export function useWidthAtLeast(px: number): boolean {
  const [wide, setWide] = useState(() => window.innerWidth >= px);
  useEffect(() => {
    const onResize = () => setWide(window.innerWidth >= px);
    window.addEventListener('resize', onResize);
    onResize();
    return () => window.removeEventListener('resize', onResize);
  }, [px]);
  return wide;
}
