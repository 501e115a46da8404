// The iOS edge swipe: press near the left edge, drag right, release to pop or spring back.

export const EDGE_PX = 28;
export const CANCEL_VERTICAL_PX = 10;
export const START_RIGHT_PX = 8;
export const POP_PROGRESS = 0.42;
export const POP_VELOCITY = 0.45;

export interface SwipeTrack {
  startX: number;
  startY: number;
  lastX: number;
  lastTime: number;
  /** Smoothed, px per ms. */
  velocity: number;
  active: boolean;
}

export function startsCandidate(pointerType: string, xFromEdge: number): boolean {
  return (pointerType === 'touch' || pointerType === 'pen') && xFromEdge >= 0 && xFromEdge <= EDGE_PX;
}

export type MoveVerdict = 'cancel' | 'wait' | 'start' | 'follow';

/** What a move does to a track that has not become a swipe yet. */
export function judgeCandidate(dx: number, dy: number): MoveVerdict {
  if (Math.abs(dy) > Math.abs(dx) && Math.abs(dy) > CANCEL_VERTICAL_PX) return 'cancel';
  return dx >= START_RIGHT_PX ? 'start' : 'wait';
}

export function smoothVelocity(previous: number, dx: number, dt: number): number {
  const speed = dt > 0 ? dx / dt : 0;
  return 0.6 * speed + 0.4 * previous;
}

export function releasePops(offset: number, width: number, velocity: number): boolean {
  const progress = width > 0 ? offset / width : 0;
  return progress > POP_PROGRESS || velocity > POP_VELOCITY;
}
