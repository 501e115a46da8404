// Animation-frame loops for the report canvases: one still frame at t = 0 when the user asks for less motion.

export const prefersReducedMotion = () =>
  typeof window !== 'undefined' && typeof window.matchMedia === 'function' && window.matchMedia('(prefers-reduced-motion: reduce)').matches;

/** Calls `draw(t)` every frame (t in seconds since start), or once at 0 with reduced motion; returns the stop. */
export function startLoop(draw: (t: number) => void, reduced: boolean): () => void {
  if (reduced) {
    draw(0);
    return () => undefined;
  }
  let frame = 0;
  let stopped = false;
  const start = performance.now();
  const tick = (now: number) => {
    if (stopped) return;
    draw(Math.max(0, (now - start) / 1000));
    frame = requestAnimationFrame(tick);
  };
  frame = requestAnimationFrame(tick);
  return () => {
    stopped = true;
    cancelAnimationFrame(frame);
  };
}
