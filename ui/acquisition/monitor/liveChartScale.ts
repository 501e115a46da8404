// Scales of the monitor's live charts: whole-number value ticks, point positions, which labels fit.

export interface ValueAxis {
  min: number;
  max: number;
  ticks: readonly number[];
}

/** The smallest whole step of 1, 2, 2.5 or 5 times a power of ten that cuts `span` into at most `most` parts. */
export function wholeStep(span: number, most = 6): number {
  if (!(span > 0)) return 1;
  for (let power = 1; ; power *= 10) {
    for (const factor of [1, 2, 2.5, 5]) {
      const step = factor * power;
      if (Number.isInteger(step) && span / step <= most) return step;
    }
  }
}

/** An axis from `min` to `max` with ticks on the whole multiples of one step between them. */
export function wholeAxis(min: number, max: number, most = 6): ValueAxis {
  const step = wholeStep(max - min, most);
  const ticks: number[] = [];
  for (let tick = Math.ceil(min / step) * step; tick <= max; tick += step) ticks.push(tick);
  return { min, max, ticks };
}

/** An axis from 0 up to the first whole tick at or above every value (at least one step). */
export function axisFromZero(values: readonly number[], most = 5): ValueAxis {
  const high = Math.max(0, ...values.filter(Number.isFinite));
  const step = wholeStep(high, most);
  return wholeAxis(0, Math.max(step, Math.ceil(high / step) * step), most);
}

/** Every how many points a label is written so that written labels stay `gap` px apart. */
export function labelStride(count: number, width: number, gap: number): number {
  if (count <= 1) return 1;
  const fits = Math.max(1, Math.floor(width / gap));
  return Math.max(1, Math.ceil(count / fits));
}

/** x of point `index` of `count` across a plot from `left`, `width` wide (a single point sits in the middle). */
export const pointX = (index: number, count: number, left: number, width: number) => (count <= 1 ? left + width / 2 : left + (width * index) / (count - 1));

/** y of `value` on the axis in a plot from `top`, `height` high. */
export const valueY = (value: number, axis: ValueAxis, top: number, height: number) =>
  top + height - ((value - axis.min) / Math.max(1e-9, axis.max - axis.min)) * height;
