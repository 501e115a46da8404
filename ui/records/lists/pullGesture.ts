// The pull-to-refresh arithmetic, apart from the touch plumbing.

export const PULL_THRESHOLD_PX = 67;
export const PULL_MAX_PX = 95;
export const PULL_RESISTANCE = 1.15;

/** Finger travel → pull distance; nothing for a move up or none. */
export function pullDistance(delta: number): number {
  return delta <= 0 ? 0 : Math.min(delta / PULL_RESISTANCE, PULL_MAX_PX);
}

/** Whether the touch began on scrolled content: the container or a scrollable element between. */
export function touchBlocked(target: EventTarget | null, container: HTMLElement): boolean {
  if (container.scrollTop > 0) return true;
  let node = target instanceof Element ? target : null;
  while (node && node !== container) {
    if (node instanceof HTMLElement && node.scrollTop > 0) {
      const overflow = getComputedStyle(node).overflowY;
      if (overflow === 'auto' || overflow === 'scroll') return true;
    }
    node = node.parentElement;
  }
  return false;
}
