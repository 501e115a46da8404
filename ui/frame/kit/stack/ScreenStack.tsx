// Full-screen sub-screens pushed over a page area with native-style motion,
// the iOS edge swipe and the Android back button.
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type PointerEvent as ReactPointerEvent,
  type ReactNode,
} from 'react';
import { animate, motionValue, type AnimationPlaybackControls, type ValueAnimationTransition } from 'motion';
import { useInRouterContext, useLocation } from 'react-router';
import { getPlatform } from '../../platform/platformInfo';
import { ANDROID_POP, ANDROID_PUSH, IOS_POP, IOS_PUSH, belowLayerLook, topLayerLook, type LayerLook } from './stackMotion';
import { judgeCandidate, releasePops, smoothVelocity, startsCandidate, type SwipeTrack } from './edgeSwipe';
import { registerStack } from './backButton';
import { useSwipeScrollBlock } from './useSwipeScrollBlock';

export interface PushedScreen {
  key: string;
  node: ReactNode;
}

export interface ScreenStackApi {
  push(screen: PushedScreen): void;
  pop(): void;
  depth: number;
}

interface StackContextValue extends ScreenStackApi {
  level: number;
}

const StackContext = createContext<StackContextValue | null>(null);
// Whether the screen a component is on is the top one of its stack (always, outside any stack).
const OnTopContext = createContext(true);

/** Whether this component's screen is the one on top: a screen beneath, or on its way out, is not. */
export function useScreenOnTop(): boolean {
  return useContext(OnTopContext);
}

/** The innermost stack, or nothing outside any stack. */
export function useScreenStack(): ScreenStackApi | null {
  return useContext(StackContext);
}

/** Pops a pushed screen when there is one, else goes back in the browser history. */
export function useStackBack(): () => void {
  const stack = useContext(StackContext);
  return useCallback(() => {
    if (stack && stack.depth > 0) stack.pop();
    else window.history.back();
  }, [stack]);
}

function PathWatch({ onChange }: { onChange: () => void }) {
  const { pathname } = useLocation();
  const first = useRef(true);
  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    onChange();
  }, [pathname, onChange]);
  return null;
}

function applyLook(layer: HTMLElement | undefined, look: LayerLook | null): void {
  if (!layer) return;
  const veil = layer.querySelector<HTMLElement>(':scope > .screen-stack-veil');
  if (!look) {
    layer.style.transform = '';
    layer.style.opacity = '';
    layer.style.boxShadow = '';
    if (veil) veil.style.opacity = '0';
    return;
  }
  layer.style.transform = look.transform;
  layer.style.opacity = look.opacity;
  layer.style.boxShadow = look.boxShadow;
  if (veil) veil.style.opacity = String(look.veil);
}

export interface ScreenStackProps {
  children?: ReactNode;
  className?: string;
}

export function ScreenStack({ children, className }: ScreenStackProps) {
  const parent = useContext(StackContext);
  const level = parent ? parent.level + 1 : 0;
  const inRouter = useInRouterContext();
  const platform = useMemo(() => getPlatform(), []);
  const android = platform === 'android';
  const ios = platform === 'ios';

  const [screens, setScreens] = useState<PushedScreen[]>([]);
  const screensRef = useRef(screens);
  screensRef.current = screens;
  const areaRef = useRef<HTMLDivElement>(null);
  const layersRef = useRef(new Map<number, HTMLElement>());
  const offset = useMemo(() => motionValue(0), []);
  const widthRef = useRef(1);
  const runningRef = useRef<AnimationPlaybackControls | null>(null);
  const poppingRef = useRef<string | null>(null);
  const pendingPopsRef = useRef(0);
  const swipeRef = useRef<SwipeTrack | null>(null);

  const measure = useCallback(() => {
    const width = areaRef.current?.getBoundingClientRect().width ?? 0;
    widthRef.current = width > 0 ? width : window.innerWidth || 1;
    return widthRef.current;
  }, []);

  const paint = useCallback(() => {
    const depth = screensRef.current.length;
    const width = widthRef.current;
    const value = offset.get();
    layersRef.current.forEach((layer, index) => {
      if (depth === 0 || index < depth - 1) applyLook(layer, null);
      else if (index === depth) applyLook(layer, topLayerLook(value, width, android));
      else applyLook(layer, belowLayerLook(value, width, android));
    });
  }, [offset, android]);

  useEffect(() => offset.on('change', paint), [offset, paint]);
  useLayoutEffect(paint, [screens, paint]);

  const stopMotion = () => {
    runningRef.current?.stop();
    runningRef.current = null;
  };

  const run = (target: number, transition: ValueAnimationTransition<number>, onComplete?: () => void) => {
    stopMotion();
    runningRef.current = animate(offset, target, { ...transition, onComplete });
  };

  /** Animates the top screen out, then removes it; further pops wait their turn. */
  const startPop = (transition: ValueAnimationTransition<number>) => {
    const top = screensRef.current[screensRef.current.length - 1];
    if (!top) return;
    poppingRef.current = top.key;
    run(widthRef.current, transition, () => {
      poppingRef.current = null;
      runningRef.current = null;
      const remaining = screensRef.current.filter((s) => s.key !== top.key);
      screensRef.current = remaining;
      setScreens(remaining);
      offset.set(0);
      if (pendingPopsRef.current > 0 && remaining.length > 0) {
        pendingPopsRef.current -= 1;
        measure();
        startPop(android ? ANDROID_POP : IOS_POP);
      } else {
        pendingPopsRef.current = 0;
      }
    });
  };

  const finishPopNow = () => {
    // A push during a pop: the leaving screen goes at once.
    const leaving = poppingRef.current;
    if (leaving === null) return;
    stopMotion();
    poppingRef.current = null;
    pendingPopsRef.current = 0;
    screensRef.current = screensRef.current.filter((s) => s.key !== leaving);
  };

  const push = useCallback((screen: PushedScreen) => {
    finishPopNow();
    stopMotion();
    measure();
    offset.set(widthRef.current);
    const next = [...screensRef.current.filter((s) => s.key !== screen.key), screen];
    screensRef.current = next;
    setScreens(next);
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        if (screensRef.current[screensRef.current.length - 1]?.key !== screen.key) return;
        run(0, android ? ANDROID_PUSH : IOS_PUSH, () => {
          runningRef.current = null;
        });
      }),
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the helpers it calls read refs and stable values; only the platform changes the motion
  }, [android]);

  const pop = useCallback(() => {
    if (screensRef.current.length === 0) return;
    if (poppingRef.current !== null) {
      if (pendingPopsRef.current < screensRef.current.length - 1) pendingPopsRef.current += 1;
      return;
    }
    measure();
    startPop(android ? ANDROID_POP : IOS_POP);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the helpers it calls read refs and stable values; only the platform changes the motion
  }, [android]);

  const clear = useCallback(() => {
    stopMotion();
    poppingRef.current = null;
    pendingPopsRef.current = 0;
    swipeRef.current = null;
    screensRef.current = [];
    setScreens([]);
    offset.set(0);
  }, [offset]);

  useEffect(() => () => stopMotion(), []);

  const depth = screens.length;
  const api = useMemo<StackContextValue>(() => ({ push, pop, depth, level }), [push, pop, depth, level]);

  const depthRef = useRef(depth);
  depthRef.current = depth;
  useEffect(() => registerStack({ level, depth: () => depthRef.current, pop }), [level, pop]);

  // Edge swipe, iOS only.
  const onPointerDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (!ios || screensRef.current.length === 0 || poppingRef.current !== null) return;
    const left = areaRef.current?.getBoundingClientRect().left ?? 0;
    if (!startsCandidate(event.pointerType, event.clientX - left)) return;
    swipeRef.current = { startX: event.clientX, startY: event.clientY, lastX: event.clientX, lastTime: performance.now(), velocity: 0, active: false };
  };

  const onPointerMove = (event: ReactPointerEvent<HTMLDivElement>) => {
    const track = swipeRef.current;
    if (!track) return;
    const dx = event.clientX - track.startX;
    const dy = event.clientY - track.startY;
    const now = performance.now();
    if (!track.active) {
      const verdict = judgeCandidate(dx, dy);
      if (verdict === 'cancel') {
        swipeRef.current = null;
        return;
      }
      if (verdict === 'wait') return;
      track.active = true;
      stopMotion();
      measure();
      try {
        areaRef.current?.setPointerCapture(event.pointerId);
      } catch {
        // A pointer the browser no longer tracks cannot be captured; the swipe still follows it.
      }
      if (areaRef.current) areaRef.current.style.touchAction = 'pan-y';
    } else {
      track.velocity = smoothVelocity(track.velocity, event.clientX - track.lastX, now - track.lastTime);
    }
    track.lastX = event.clientX;
    track.lastTime = now;
    offset.set(Math.min(Math.max(dx, 0), widthRef.current));
  };

  const onPointerEnd = (event: ReactPointerEvent<HTMLDivElement>) => {
    const track = swipeRef.current;
    swipeRef.current = null;
    if (!track || !track.active) return;
    if (areaRef.current) areaRef.current.style.touchAction = '';
    try {
      areaRef.current?.releasePointerCapture(event.pointerId);
    } catch {
      // Already released.
    }
    const spring = { ...IOS_POP, velocity: track.velocity * 1000 };
    if (releasePops(offset.get(), widthRef.current, track.velocity)) startPop(spring);
    else run(0, spring, () => {
      runningRef.current = null;
    });
  };

  useSwipeScrollBlock(areaRef, swipeRef, ios);

  const layers: ReactNode[] = [children, ...screens.map((s) => s.node)];
  const keys = ['__base__', ...screens.map((s) => s.key)];

  return (
    <StackContext.Provider value={api}>
      {inRouter ? <PathWatch onChange={clear} /> : null}
      <div
        ref={areaRef}
        className={['screen-stack', className].filter(Boolean).join(' ')}
        data-depth={depth}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerEnd}
        onPointerCancel={onPointerEnd}
      >
        {layers.map((node, index) => {
          const hidden = index < depth - 1;
          return (
            <div
              key={keys[index]}
              className="screen-stack-layer"
              data-layer={index}
              data-hidden={hidden ? '' : undefined}
              aria-hidden={index < depth || undefined}
              style={{ zIndex: index }}
              ref={(el) => {
                if (el) layersRef.current.set(index, el);
                else layersRef.current.delete(index);
              }}
            >
              <OnTopContext.Provider value={index === depth}>{node}</OnTopContext.Provider>
              <div className="screen-stack-veil" aria-hidden="true" />
            </div>
          );
        })}
      </div>
    </StackContext.Provider>
  );
}
