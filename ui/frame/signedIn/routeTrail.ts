// How a route change moves the detail trail: push, pop, switch or none.
import { isRootPath } from './navigation';

export type RouteDirection = 'none' | 'push' | 'pop' | 'switch';

export interface TrailState {
  history: string[];
  previous: string | null;
  swipeCompleted: boolean;
}

export const emptyTrail = (): TrailState => ({ history: [], previous: null, swipeCompleted: false });

/** The decision for path P, the next state, and whether the covered page needs a snapshot. */
export function nextTrail(state: TrailState, path: string): { direction: RouteDirection; state: TrailState; snapshotOf: string | null } {
  const done = (direction: RouteDirection, history: string[], snapshotOf: string | null = null) => ({
    direction,
    state: { history, previous: path, swipeCompleted: false },
    snapshotOf,
  });
  if (state.swipeCompleted) return done('none', state.history);
  if (isRootPath(path)) return done('switch', [path]);
  const i = state.history.lastIndexOf(path);
  if (state.history.length === 0) return done('none', [path]);
  if (i === state.history.length - 1) return done('none', state.history);
  if (i >= 0) return done('pop', state.history.slice(0, i + 1));
  if (state.previous !== null) return done('push', [...state.history, path], state.previous);
  return done('none', [...state.history, path]);
}
