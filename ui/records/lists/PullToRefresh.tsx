// The touch gesture that reloads a list on phones and tablets; one refresh at a time.
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { isDesktopPlatform } from '../../frame/platform/platformInfo';
import { PULL_THRESHOLD_PX, pullDistance, touchBlocked } from './pullGesture';
import './lists.css';

export interface PullToRefreshProps {
  children: ReactNode;
  /** Resolves (or rejects) when the reload has finished. */
  onRefresh: () => Promise<unknown> | unknown;
  isPullable?: boolean;
  enableOnDesktop?: boolean;
  /** The platform name; the running one by default. */
  platform?: string;
  className?: string;
}

const EASE = 'transform 0.2s cubic-bezier(0, 0, 0.31, 1)';

export function PullToRefresh({ children, onRefresh, isPullable = true, enableOnDesktop = false, platform, className }: PullToRefreshProps) {
  const desktop = isDesktopPlatform(platform);
  const container = useRef<HTMLDivElement>(null);
  const [distance, setDistance] = useState(0);
  const [pulling, setPulling] = useState(false);
  const [refreshing, setRefreshing] = useState(false);
  // The gesture's own state, read by the native listeners without re-binding them.
  const gesture = useRef({ startY: 0, blocked: false, pulling: false, distance: 0, refreshing: false });
  const refresh = useRef(onRefresh);
  refresh.current = onRefresh;

  const setPull = useCallback((value: number, inProgress: boolean) => {
    gesture.current.distance = value;
    gesture.current.pulling = inProgress;
    setDistance(value);
    setPulling(inProgress);
  }, []);

  const enabled = isPullable && (!desktop || enableOnDesktop);

  useEffect(() => {
    const element = container.current;
    if (!element || !enabled) return;
    const g = gesture.current;

    const onStart = (event: TouchEvent) => {
      if (g.refreshing) return;
      g.startY = event.touches[0]?.clientY ?? 0;
      g.blocked = touchBlocked(event.target, element);
    };
    const onMove = (event: TouchEvent) => {
      if (g.refreshing || g.blocked) return;
      if (element.scrollTop > 0) {
        setPull(0, false);
        return;
      }
      const delta = (event.touches[0]?.clientY ?? 0) - g.startY;
      if (delta <= 0) {
        setPull(0, false);
        return;
      }
      if (event.cancelable) event.preventDefault();
      setPull(pullDistance(delta), true);
    };
    const onEnd = () => {
      if (g.refreshing) return;
      const release = g.pulling && g.distance >= PULL_THRESHOLD_PX;
      g.blocked = false;
      if (!release) {
        setPull(0, false);
        return;
      }
      g.refreshing = true;
      setRefreshing(true);
      setPull(PULL_THRESHOLD_PX, false);
      void Promise.resolve()
        .then(() => refresh.current())
        .catch(() => undefined) // the page reports its own failure
        .finally(() => {
          g.refreshing = false;
          setRefreshing(false);
          setPull(0, false);
        });
    };

    element.addEventListener('touchstart', onStart, { passive: true });
    element.addEventListener('touchmove', onMove, { passive: false });
    element.addEventListener('touchend', onEnd);
    element.addEventListener('touchcancel', onEnd);
    return () => {
      element.removeEventListener('touchstart', onStart);
      element.removeEventListener('touchmove', onMove);
      element.removeEventListener('touchend', onEnd);
      element.removeEventListener('touchcancel', onEnd);
    };
  }, [enabled, setPull]);

  if (desktop && !enableOnDesktop) return <>{children}</>;

  const armed = distance >= PULL_THRESHOLD_PX;
  const showIndicator = distance > 0 || refreshing;
  return (
    <div className={`ptr-root ${className ?? ''}`}>
      <div
        className="ptr-indicator"
        data-testid="ptr-indicator"
        style={{ opacity: showIndicator ? 1 : 0, transform: `translateY(${Math.max(0, distance - 8)}px)` }}
        aria-hidden={!showIndicator}
      >
        {refreshing ? (
          <span className="ptr-spinner" role="progressbar" aria-label="Refreshing" />
        ) : (
          <i className={`pi pi-arrow-down ptr-arrow ${armed ? 'ptr-arrow-up' : ''}`} />
        )}
      </div>
      <div
        ref={container}
        className="ptr-content"
        data-testid="ptr-content"
        style={{ transform: `translateY(${distance}px)`, transition: pulling ? 'none' : EASE }}
      >
        {children}
      </div>
    </div>
  );
}
