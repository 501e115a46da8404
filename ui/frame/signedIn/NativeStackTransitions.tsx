// Route changes on phones and tablets as a navigation stack: detail pages slide in over the
// page they came from and out again, and on iOS a drag from the left edge goes back over a
// static copy of the page beneath.
import { useEffect, useLayoutEffect, useReducer, useRef, useState, type PointerEvent as ReactPointerEvent, type ReactNode } from 'react';
import { useLocation } from 'react-router';
import { judgeCandidate, releasePops, startsCandidate, type SwipeTrack } from '../kit/stack/edgeSwipe';
import { IOS_POP, IOS_PUSH } from '../kit/stack/stackMotion';
import { useSwipeScrollBlock } from '../kit/stack/useSwipeScrollBlock';
import { getPlatform } from '../platform/platformInfo';
import { isRootPath } from './navigation';
import { runSpring, type RunningSpring, type SpringSettings } from './pageSpring';
import { emptyTrail, nextTrail, type RouteDirection, type TrailState } from './routeTrail';
import './signedIn.css';

export interface PageSnapshot {
  path: string;
  html: string;
}

interface Leaving {
  path: string;
  html: string;
  direction: 'push' | 'pop';
}

interface Decision {
  path: string;
  direction: RouteDirection;
  /** The covered page's path and markup when the change asked for a snapshot. */
  snapshot: PageSnapshot | null;
  /** The page that moves out, as it looked before the change, while its motion runs. */
  leaving: Leaving | null;
}

/** The velocity here is the last move's alone (px per ms), not smoothed. */
interface Swipe extends SwipeTrack {
  pointerId: number;
}

const springOf = (t: { stiffness?: number; damping?: number; mass?: number }): SpringSettings => ({
  stiffness: t.stiffness ?? 100,
  damping: t.damping ?? 10,
  mass: t.mass ?? 1,
});
const PAGE_SPRING = springOf(IOS_PUSH);
const SWIPE_SPRING = springOf(IOS_POP);
const COVERED_SHIFT = 0.25;
const COVERED_BRIGHTNESS = 0.82;
const VEIL = 0.18;

/** Places the moving layers: the top one `offset` px from the left, the one beneath shifted and dimmed. */
function paint(top: HTMLElement | null, below: HTMLElement | null, offset: number, width: number, beneath: 'dim' | 'veil'): void {
  const x = Math.min(Math.max(offset, 0), width);
  const progress = x / width;
  if (top) top.style.transform = `translateX(${x}px)`;
  if (!below) return;
  below.style.transform = `translateX(${-COVERED_SHIFT * (width - x)}px)`;
  if (beneath === 'dim') below.style.filter = `brightness(${COVERED_BRIGHTNESS + (1 - COVERED_BRIGHTNESS) * progress})`;
  const veil = below.querySelector<HTMLElement>(':scope > .stack-transition-veil');
  if (veil) veil.style.opacity = beneath === 'veil' ? String(VEIL * (1 - progress)) : '0';
}

/**
 * The page's markup as a static copy. Ids and test ids are left out: the copy sits in the
 * document beside the live page (and before it), where lookups must find the live one.
 */
function staticCopy(page: HTMLElement | null): string {
  if (!page) return '';
  const copy = page.cloneNode(true) as HTMLElement;
  for (const node of copy.querySelectorAll('[id], [data-testid]')) {
    node.removeAttribute('id');
    node.removeAttribute('data-testid');
  }
  return copy.innerHTML;
}

function unpaint(...layers: (HTMLElement | null)[]): void {
  for (const layer of layers) {
    if (!layer) continue;
    layer.style.transform = '';
    layer.style.filter = '';
  }
}

export function NativeStackTransitions({ children }: { children: ReactNode }) {
  const { pathname } = useLocation();
  const ios = useState(() => getPlatform() === 'ios')[0];
  const [, rerender] = useReducer((n: number) => n + 1, 0);
  const trail = useRef<TrailState>(emptyTrail());
  const decided = useRef<Decision | null>(null);
  const handled = useRef<Decision | null>(null);
  const snapshots = useRef<PageSnapshot[]>([]);
  const containerRef = useRef<HTMLDivElement>(null);
  const currentRef = useRef<HTMLDivElement>(null);
  const leavingRef = useRef<HTMLDivElement>(null);
  const previewRef = useRef<HTMLDivElement>(null);
  const motion = useRef<RunningSpring | null>(null);
  const swipe = useRef<Swipe | null>(null);
  const width = useRef(1);
  const [preview, setPreview] = useState<PageSnapshot | { path: null; html: '' } | null>(null);
  const previewShowing = useRef(false);
  previewShowing.current = preview !== null;

  // Decided while rendering the new path, once per path change; the page that leaves is still
  // the one on screen, so its markup is read now.
  if (decided.current?.path !== pathname) {
    const previous = decided.current?.path ?? null;
    const next = nextTrail(trail.current, pathname);
    trail.current = next.state;
    const moves = next.direction === 'push' || next.direction === 'pop';
    const html = previous !== null && (moves || next.snapshotOf !== null) ? staticCopy(currentRef.current) : null;
    decided.current = {
      path: pathname,
      direction: next.direction,
      snapshot: next.snapshotOf !== null && html !== null ? { path: next.snapshotOf, html } : null,
      leaving: moves && previous !== null && html !== null ? { path: previous, html, direction: next.direction as Leaving['direction'] } : null,
    };
  }
  const decision = decided.current;

  const measure = () => {
    const measured = containerRef.current?.getBoundingClientRect().width ?? 0;
    width.current = measured > 0 ? measured : window.innerWidth || 1;
    return width.current;
  };

  const stopMotion = () => {
    motion.current?.stop();
    motion.current = null;
  };

  // After the new page is in place: keep the snapshot, drop those off the trail, end a swipe's
  // preview, and run the change's motion.
  useLayoutEffect(() => {
    if (handled.current === decision) return;
    handled.current = decision;
    if (decision.snapshot) {
      const taken = decision.snapshot;
      snapshots.current = [...snapshots.current.filter((s) => s.path !== taken.path), taken];
    }
    const history = trail.current.history;
    snapshots.current = snapshots.current.filter((s) => history.includes(s.path));
    if (previewShowing.current) setPreview(null);
    stopMotion();
    const leaving = decision.leaving;
    if (!leaving) return;
    const w = measure();
    const push = leaving.direction === 'push';
    const [top, below] = push ? [currentRef.current, leavingRef.current] : [leavingRef.current, currentRef.current];
    const place = (offset: number) => paint(top, below, offset, w, 'dim');
    place(push ? w : 0);
    motion.current = runSpring(push ? w : 0, push ? 0 : w, PAGE_SPRING, place, () => {
      motion.current = null;
      unpaint(currentRef.current);
      if (decided.current === decision) {
        decision.leaving = null;
        rerender();
      }
    });
  }, [decision]);

  useEffect(() => () => stopMotion(), []);

  useSwipeScrollBlock(containerRef, swipe, ios);

  const swipeAllowed = () => ios && !isRootPath(pathname) && trail.current.history.length > 1 && !previewShowing.current;

  const onPointerDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (!swipeAllowed() || !startsCandidate(event.pointerType, event.clientX)) return;
    swipe.current = {
      startX: event.clientX,
      startY: event.clientY,
      lastX: event.clientX,
      lastTime: performance.now(),
      velocity: 0,
      active: false,
      pointerId: event.pointerId,
    };
  };

  const onPointerMove = (event: ReactPointerEvent<HTMLDivElement>) => {
    const track = swipe.current;
    if (!track || event.pointerId !== track.pointerId) return;
    const now = performance.now();
    const dx = event.clientX - track.startX;
    if (!track.active) {
      const verdict = judgeCandidate(dx, event.clientY - track.startY);
      if (verdict === 'cancel') swipe.current = null;
      if (verdict !== 'start') return;
      track.active = true;
      stopMotion();
      if (decision.leaving) {
        decision.leaving = null;
        unpaint(currentRef.current);
      }
      measure();
      // The page the swipe goes back to. After a pop the newest snapshot can be the current
      // page's own (taken when it was covered), so the one under the trail's last entry counts.
      const history = trail.current.history;
      const beneath = snapshots.current.find((s) => s.path === history[history.length - 2]);
      setPreview(beneath ?? { path: null, html: '' });
      try {
        containerRef.current?.setPointerCapture(event.pointerId);
      } catch {
        // A pointer the browser no longer tracks cannot be captured; the swipe still follows it.
      }
      track.lastX = event.clientX;
      track.lastTime = now;
      paint(currentRef.current, previewRef.current, 0, width.current, 'veil');
      return;
    }
    const dt = now - track.lastTime;
    // A move in no time says nothing about the speed; the last measured one stands.
    if (dt > 0) track.velocity = (event.clientX - track.lastX) / dt;
    track.lastX = event.clientX;
    track.lastTime = now;
    paint(currentRef.current, previewRef.current, Math.min(Math.max(dx, 0), width.current), width.current, 'veil');
  };

  const onPointerEnd = (event: ReactPointerEvent<HTMLDivElement>) => {
    const track = swipe.current;
    if (!track || event.pointerId !== track.pointerId) return;
    swipe.current = null;
    if (!track.active) return;
    try {
      containerRef.current?.releasePointerCapture(event.pointerId);
    } catch {
      // Already released.
    }
    const w = width.current;
    const offset = Math.min(Math.max(track.lastX - track.startX, 0), w);
    const spring = { ...SWIPE_SPRING, velocity: track.velocity * 1000 };
    const place = (value: number) => paint(currentRef.current, previewRef.current, value, w, 'veil');
    stopMotion();
    if (releasePops(offset, w, track.velocity)) {
      motion.current = runSpring(offset, w, spring, place, () => {
        motion.current = null;
        const history = trail.current.history;
        trail.current = { ...trail.current, swipeCompleted: true, history: history.length > 1 ? history.slice(0, -1) : history };
        window.history.back();
      });
    } else {
      motion.current = runSpring(offset, 0, spring, place, () => {
        motion.current = null;
        unpaint(currentRef.current);
        setPreview(null);
      });
    }
  };

  const detail = !isRootPath(pathname);
  const leaving = decision.leaving;
  const pushing = leaving?.direction === 'push';
  return (
    <div
      ref={containerRef}
      className="stack-transition"
      data-direction={decision.direction}
      data-trail={trail.current.history.join(' ')}
      data-swipe={preview ? 'active' : undefined}
      onPointerDown={ios ? onPointerDown : undefined}
      onPointerMove={ios ? onPointerMove : undefined}
      onPointerUp={ios ? onPointerEnd : undefined}
      onPointerCancel={ios ? onPointerEnd : undefined}
    >
      {preview ? (
        <div
          ref={previewRef}
          className={`stack-transition-layer stack-transition-preview${preview.path && !isRootPath(preview.path) ? ' stack-transition-detail' : ''}`}
          data-path={preview.path ?? undefined}
          aria-hidden="true"
          inert
          style={{ zIndex: 0 }}
        >
          <div className="stack-transition-markup" dangerouslySetInnerHTML={{ __html: preview.html }} />
          <div className="stack-transition-veil" />
        </div>
      ) : null}
      {leaving ? (
        <div
          ref={leavingRef}
          className={`stack-transition-layer stack-transition-leaving${isRootPath(leaving.path) ? '' : ' stack-transition-detail'}`}
          data-path={leaving.path}
          aria-hidden="true"
          inert
          style={{ zIndex: pushing ? 0 : 2 }}
        >
          <div className="stack-transition-markup" dangerouslySetInnerHTML={{ __html: leaving.html }} />
          <div className="stack-transition-veil" />
        </div>
      ) : null}
      <div
        ref={currentRef}
        className={`stack-transition-layer stack-transition-current${detail ? ' stack-transition-detail' : ''}`}
        data-path={pathname}
        key={pathname}
        style={{ zIndex: 1 }}
      >
        {children}
      </div>
    </div>
  );
}
