// Geometric indices over 40 ms classes and the RR histogram.

export interface Geometric {
  amo: number;
  mo: number;
  ti: number;
}

export interface RrHistogram {
  unit: 'ms';
  binEdges: number[];
  counts: number[];
}

const CLASS_MS = 40;

export function geometric(rr: readonly number[]): Geometric {
  if (rr.length === 0) return { amo: 0, mo: 0, ti: 0 };
  const counts = new Map<number, number>();
  for (const v of rr) {
    const c = Math.floor(v / CLASS_MS);
    counts.set(c, (counts.get(c) ?? 0) + 1);
  }
  let modal = 0;
  let modalCount = -1;
  for (const [c, count] of counts) {
    if (count > modalCount || (count === modalCount && c < modal)) {
      modal = c;
      modalCount = count;
    }
  }
  const modeS = 0.04 * modal;
  const amo = (modalCount / rr.length) * 100;
  const rangeS = (Math.max(...rr) - Math.min(...rr)) / 1000;
  const ti = modeS === 0 || rangeS === 0 ? 0 : amo / (2 * modeS * rangeS);
  return { amo, mo: modeS * 1000, ti };
}

export function rrHistogram(rr: readonly number[]): RrHistogram {
  if (rr.length === 0) return { unit: 'ms', binEdges: [], counts: [] };
  const lo = Math.floor(Math.min(...rr) / CLASS_MS) * CLASS_MS;
  const top = Math.ceil(Math.max(...rr) / CLASS_MS) * CLASS_MS;
  const bins = Math.max(1, Math.floor((top - lo) / CLASS_MS + 0.5));
  const binEdges = Array.from({ length: bins + 1 }, (_, i) => lo + CLASS_MS * i);
  const counts = new Array<number>(bins).fill(0);
  for (const v of rr) counts[Math.min(bins - 1, Math.max(0, Math.floor((v - lo) / CLASS_MS)))]++;
  return { unit: 'ms', binEdges, counts };
}
