import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryRouter, useLocation, useNavigate } from 'react-router';
import { NativeStackTransitions } from './NativeStackTransitions';
import { stepSpring, type SpringState } from './pageSpring';

const WIDTH = 1000;
let navigate: (to: string | number) => void = () => undefined;

function Page() {
  const location = useLocation();
  navigate = useNavigate() as (to: string | number) => void;
  return (
    <p id="page-title" data-testid="page-title">
      {location.pathname} page
    </p>
  );
}

function mount(at: string) {
  render(
    <MemoryRouter initialEntries={[at]}>
      <NativeStackTransitions>
        <Page />
      </NativeStackTransitions>
    </MemoryRouter>,
  );
}

const container = () => document.querySelector('.stack-transition') as HTMLElement;
const current = () => document.querySelector('.stack-transition-current') as HTMLElement;
const leaving = () => document.querySelector<HTMLElement>('.stack-transition-leaving');
const preview = () => document.querySelector<HTMLElement>('.stack-transition-preview');
const go = (to: string | number) => act(() => navigate(to));
/** Runs animation frames (and the clock) for `ms`. */
const frames = (ms: number) => act(() => vi.advanceTimersByTime(ms));

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'performance', 'setTimeout', 'clearTimeout', 'Date'] });
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: WIDTH });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.__velmoraOs;
});

describe('page spring', () => {
  const settle = (from: number, to: number, velocity: number, stiffness: number, damping: number, mass = 1) => {
    let state: SpringState = { value: from, velocity, done: false };
    const seen: number[] = [];
    for (let frame = 0; frame < 600 && !state.done; frame += 1) {
      state = stepSpring(state, to, { stiffness, damping, mass }, 16);
      seen.push(state.value);
    }
    return { state, seen };
  };

  it('the page spring (320, 34, 0.9) comes to rest on its target without overshooting', () => {
    const { state, seen } = settle(390, 0, 0, 320, 34, 0.9);
    expect(state).toEqual({ value: 0, velocity: 0, done: true });
    expect(Math.min(...seen)).toBeGreaterThanOrEqual(0);
    expect(seen.length).toBeLessThan(120);
  });

  it('the swipe spring starts at the release velocity', () => {
    const still = stepSpring({ value: 400, velocity: 0, done: false }, 1000, { stiffness: 420, damping: 40 }, 16);
    const thrown = stepSpring({ value: 400, velocity: 500, done: false }, 1000, { stiffness: 420, damping: 40 }, 16);
    expect(thrown.value - still.value).toBeGreaterThan(5);
    expect(settle(400, 1000, 500, 420, 40).state.value).toBe(1000);
  });
});

describe('route transitions', () => {
  it('a detail page slides in over the root page, which keeps its old content, shifts and dims', () => {
    mount('/patients');
    expect(container()).toHaveAttribute('data-direction', 'switch');
    go('/patient');
    expect(container()).toHaveAttribute('data-direction', 'push');
    expect(current()).toHaveTextContent('/patient page');
    expect(current().style.transform).toBe(`translateX(${WIDTH}px)`);
    expect(current()).toHaveClass('stack-transition-detail');
    // The covered page shows what it showed before the change.
    expect(leaving()).toHaveTextContent('/patients page');
    expect(leaving()!.style.filter).toBe('brightness(1)');
    frames(100);
    const midway = Number(/translateX\((.+)px\)/.exec(current().style.transform)![1]);
    expect(midway).toBeGreaterThan(0);
    expect(midway).toBeLessThan(WIDTH);
    frames(2000);
    expect(leaving()).toBeNull();
    expect(current().style.transform).toBe('');
  });

  it('the copy of the covered page is inert and carries no ids, so lookups find the live page', () => {
    mount('/patients');
    go('/patient');
    expect(leaving()).toHaveAttribute('inert');
    expect(leaving()!.querySelector('[id], [data-testid]')).toBeNull();
    expect(document.getElementById('page-title')).toHaveTextContent('/patient page');
  });

  it('the covered page ends at -25 % and 82 % brightness', () => {
    mount('/patients');
    go('/patient');
    const covered = leaving()!;
    frames(1500);
    // Removed at rest; its last placement is kept on the detached element.
    expect(covered.style.transform).toBe(`translateX(${-0.25 * WIDTH}px)`);
    expect(covered.style.filter).toBe('brightness(0.82)');
  });

  it('going back to a detail page found earlier pops: the leaving page slides out above', () => {
    mount('/patients');
    go('/patient');
    frames(1500);
    go('/report-details');
    frames(1500);
    go('/patient');
    expect(container()).toHaveAttribute('data-direction', 'pop');
    expect(container()).toHaveAttribute('data-trail', '/patients /patient');
    expect(leaving()).toHaveTextContent('/report-details page');
    expect(Number(leaving()!.style.zIndex)).toBeGreaterThan(Number(current().style.zIndex));
    expect(current().style.transform).toBe(`translateX(${-0.25 * WIDTH}px)`);
    frames(1500);
    expect(leaving()).toBeNull();
    expect(current().style.filter).toBe('');
  });

  it.each([
    ['a root route after a detail page switches at once', ['/patients', '/patient', '/patients'], 'switch'],
    ['the first detail page after start-up shows at once', ['/devices'], 'none'],
    ['tab to tab switches at once', ['/dashboard', '/reports'], 'switch'],
  ])('%s', (_name, paths, direction) => {
    mount(paths[0]);
    for (const path of paths.slice(1)) {
      go(path);
      frames(1500);
    }
    if (paths.length > 1) go(paths[paths.length - 1]);
    expect(container()).toHaveAttribute('data-direction', direction);
    expect(leaving()).toBeNull();
    expect(current().style.transform).toBe('');
  });

  it('a change of the query alone moves nothing and keeps the page', () => {
    mount('/patients');
    go('/patient');
    frames(1500);
    const page = current();
    go('/patient?tab=reports');
    expect(current()).toBe(page);
    expect(container()).toHaveAttribute('data-direction', 'push');
    expect(container()).toHaveAttribute('data-trail', '/patients /patient');
    expect(leaving()).toBeNull();
  });
});

describe('swipe back on iOS', () => {
  let back: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    window.__velmoraOs = { platform: 'ios' };
    back = vi.spyOn(window.history, 'back').mockImplementation(() => navigate(-1));
  });

  /** On "/patient" after "/patients", motion done. */
  const onDetail = () => {
    mount('/patients');
    go('/patient');
    frames(1500);
  };
  const pointer = (type: 'pointerDown' | 'pointerMove' | 'pointerUp', x: number, y = 300, pointerType = 'touch') =>
    act(() => {
      fireEvent[type](container(), { pointerId: 1, pointerType, clientX: x, clientY: y });
    });
  /** Press at the edge, drag to 40 % of the width; the last 25 px move takes 25 / speed ms. */
  const dragTo40 = (speed: number) => {
    pointer('pointerDown', 10);
    frames(16);
    pointer('pointerMove', 18);
    frames(16);
    pointer('pointerMove', 385);
    frames(Math.round(25 / speed));
    pointer('pointerMove', 410);
  };

  it('follows the finger over a static copy of the page beneath, under a veil', () => {
    onDetail();
    pointer('pointerDown', 10);
    pointer('pointerMove', 18);
    expect(preview()).toHaveTextContent('/patients page');
    expect(preview()).toHaveAttribute('aria-hidden', 'true');
    pointer('pointerMove', 210);
    expect(current().style.transform).toBe('translateX(200px)');
    expect(preview()!.style.transform).toBe(`translateX(${-0.25 * (WIDTH - 200)}px)`);
    expect(Number(preview()!.querySelector<HTMLElement>('.stack-transition-veil')!.style.opacity)).toBeCloseTo(0.18 * 0.8);
  });

  it('a release at 40 % with 0.5 px/ms completes: back one step, no motion, the trail shortened', () => {
    onDetail();
    dragTo40(0.5);
    pointer('pointerUp', 410);
    expect(back).not.toHaveBeenCalled();
    frames(2000);
    expect(back).toHaveBeenCalledTimes(1);
    expect(current()).toHaveTextContent('/patients page');
    expect(container()).toHaveAttribute('data-direction', 'none');
    expect(container()).toHaveAttribute('data-trail', '/patients');
    expect(preview()).toBeNull();
    expect(leaving()).toBeNull();
  });

  it('a release at 40 % with 0.2 px/ms springs back and removes the copy', () => {
    onDetail();
    dragTo40(0.2);
    pointer('pointerUp', 410);
    frames(2000);
    expect(back).not.toHaveBeenCalled();
    expect(preview()).toBeNull();
    expect(current().style.transform).toBe('');
    expect(current()).toHaveTextContent('/patient page');
  });

  it('a release past 42 % completes however slow', () => {
    onDetail();
    pointer('pointerDown', 10);
    pointer('pointerMove', 18);
    frames(500);
    pointer('pointerMove', 450);
    frames(500);
    pointer('pointerMove', 451);
    pointer('pointerUp', 451);
    frames(2000);
    expect(back).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['a vertical drag of 12 px from the edge', () => {
      pointer('pointerDown', 5, 300);
      pointer('pointerMove', 6, 312);
      pointer('pointerMove', 300, 312);
    }],
    ['a mouse press at the edge', () => {
      pointer('pointerDown', 5, 300, 'mouse');
      pointer('pointerMove', 300, 300, 'mouse');
    }],
    ['a press 29 px from the edge', () => {
      pointer('pointerDown', 29);
      pointer('pointerMove', 300);
    }],
  ])('%s never starts a swipe', (_name, gesture) => {
    onDetail();
    gesture();
    expect(preview()).toBeNull();
    expect(current().style.transform).toBe('');
  });

  it('is not offered on a root route, with a trail of one, or off iOS', () => {
    mount('/devices');
    pointer('pointerDown', 5);
    pointer('pointerMove', 300);
    expect(preview()).toBeNull();
    cleanup();
    window.__velmoraOs = { platform: 'android' };
    onDetail();
    pointer('pointerDown', 5);
    pointer('pointerMove', 300);
    expect(preview()).toBeNull();
  });

  it('after a pop the copy beneath is the page before, not the current page\'s own', () => {
    onDetail();
    go('/report-details');
    frames(1500);
    go('/patient');
    frames(1500);
    pointer('pointerDown', 10);
    pointer('pointerMove', 18);
    expect(preview()).toHaveTextContent('/patients page');
    expect(preview()).not.toHaveTextContent('/patient page');
  });
});
