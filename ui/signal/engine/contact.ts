// Thumb-contact judgement of the last 3 s of raw signal.
import { PanTompkinsDetector } from '../detection/panTompkinsDetector';
import { roundHalfUp } from '../rounding';
import type { Contact } from './types';

export interface WindowShape {
  range: number;
  ratio: number;
}

/** Range, and the ratio of the first differences' spread to the signal's (0 when sd ≤ 1). */
export function windowShape(x: ArrayLike<number>): WindowShape {
  const n = x.length;
  let min = Infinity;
  let max = -Infinity;
  let sum = 0;
  for (let i = 0; i < n; i++) {
    const v = x[i];
    if (v < min) min = v;
    if (v > max) max = v;
    sum += v;
  }
  const mean = sum / n;
  let ss = 0;
  for (let i = 0; i < n; i++) ss += (x[i] - mean) * (x[i] - mean);
  const sd = Math.sqrt(ss / n);
  let dsum = 0;
  for (let i = 1; i < n; i++) dsum += x[i] - x[i - 1];
  const dn = n - 1;
  let sdd = 0;
  if (dn > 0) {
    const dmean = dsum / dn;
    let dss = 0;
    for (let i = 1; i < n; i++) {
      const d = x[i] - x[i - 1] - dmean;
      dss += d * d;
    }
    sdd = Math.sqrt(dss / dn);
  }
  return { range: max - min, ratio: sd > 1 ? sdd / sd : 0 };
}

/** Judges a window of at least 1.5 s. */
export function judgeContact(window: ArrayLike<number>, fs: number): Contact {
  const { range, ratio } = windowShape(window);
  if (range > 500 || (range > 150 && ratio > 1.25)) return 'NO_CONTACT';
  const needed = Math.max(1, roundHalfUp((0.7 * window.length) / fs));
  const found = PanTompkinsDetector(window, fs).length;
  return found >= needed && range >= 30 && ratio <= 1.1 ? 'OK' : 'NO_CONTACT';
}
