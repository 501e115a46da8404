// A damped spring that moves one number frame by frame, for the route transitions: pure
// stepping (testable without a clock) and a runner over the window's animation frames.

export interface SpringSettings {
  stiffness: number;
  damping: number;
  mass?: number;
  /** Starting velocity, units per second. */
  velocity?: number;
}

export interface SpringState {
  value: number;
  /** Units per second. */
  velocity: number;
  done: boolean;
}

// At rest when this close and this slow (pixels, pixels per second).
const REST_DELTA = 0.5;
const REST_SPEED = 10;
// Integration step; frames are cut into steps of at most this many ms so long frames stay stable.
const STEP_MS = 1;

/** Advances a spring towards `target` by `elapsedMs`. */
export function stepSpring(state: SpringState, target: number, settings: SpringSettings, elapsedMs: number): SpringState {
  const mass = settings.mass ?? 1;
  let { value, velocity } = state;
  for (let left = Math.max(0, elapsedMs); left > 0; left -= STEP_MS) {
    const dt = Math.min(STEP_MS, left) / 1000;
    const force = -settings.stiffness * (value - target) - settings.damping * velocity;
    velocity += (force / mass) * dt;
    value += velocity * dt;
  }
  const done = Math.abs(value - target) < REST_DELTA && Math.abs(velocity) < REST_SPEED;
  return done ? { value: target, velocity: 0, done } : { value, velocity, done };
}

export interface RunningSpring {
  stop(): void;
}

/**
 * Runs a spring from `from` to `target` on animation frames, reporting each value; calls
 * `onDone` once it rests (not after `stop`).
 */
export function runSpring(
  from: number,
  target: number,
  settings: SpringSettings,
  onValue: (value: number) => void,
  onDone?: () => void,
): RunningSpring {
  let state: SpringState = { value: from, velocity: settings.velocity ?? 0, done: false };
  let last: number | null = null;
  let handle = 0;
  let stopped = false;
  const frame = (time: number) => {
    if (stopped) return;
    state = stepSpring(state, target, settings, last === null ? 0 : time - last);
    last = time;
    onValue(state.value);
    if (state.done) {
      onDone?.();
      return;
    }
    handle = window.requestAnimationFrame(frame);
  };
  handle = window.requestAnimationFrame(frame);
  return {
    stop() {
      stopped = true;
      window.cancelAnimationFrame(handle);
    },
  };
}
