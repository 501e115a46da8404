// Sizes and the fill level of the readiness gauge.

export type GaugeSize = 'xs' | 'sm' | 'md' | 'lg';

/** Upright body width × height in px; the horizontal form swaps them. */
export const GAUGE_BODY: Record<GaugeSize, { width: number; height: number }> = {
  xs: { width: 60, height: 110 },
  sm: { width: 80, height: 150 },
  md: { width: 140, height: 260 },
  lg: { width: 200, height: 380 },
};

export function gaugeBody(size: GaugeSize, horizontal: boolean): { width: number; height: number } {
  const body = GAUGE_BODY[size] ?? GAUGE_BODY.md;
  return horizontal ? { width: body.height, height: body.width } : body;
}

/**
 * Percent of the body filled. Capped at `to`, so a gauge counting 0 → 72 ends 72 % full
 * while one counting to 100 ends full.
 */
export function fillLevel(value: number, min: number, to: number, error: boolean): number {
  if (error) return 100;
  if (min === to) return min;
  return Math.min((100 * (value - min)) / (to - min), to);
}

/** Milliseconds between two counting steps. */
export function stepInterval(speed: number): number {
  return 30 * speed;
}
