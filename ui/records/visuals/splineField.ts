// The Psycho-emotional Spline Map's numbers: the 21 × 21 grid, the field, its palette and one frame's pixels.
import type { HeatmapCell } from '../reportCharts/chartRecords';

export const GRID = 21;

const STOPS: [number, number, number][] = [
  [0, 0, 0], [139, 0, 0], [230, 30, 20], [240, 140, 30], [245, 215, 50], [70, 200, 50], [0, 220, 200], [30, 60, 235],
];

/** 256 colours, linear between the eight evenly spaced stops. */
export const PALETTE: Uint8ClampedArray = (() => {
  const out = new Uint8ClampedArray(256 * 3);
  for (let i = 0; i < 256; i++) {
    const at = (i / 255) * (STOPS.length - 1);
    const k = Math.min(STOPS.length - 2, Math.floor(at));
    const f = at - k;
    for (let c = 0; c < 3; c++) out[i * 3 + c] = Math.round(STOPS[k][c] + (STOPS[k + 1][c] - STOPS[k][c]) * f);
  }
  return out;
})();

export const STOP_COLOURS = STOPS.map(([r, g, b]) => `rgb(${r}, ${g}, ${b})`);

export const paletteIndex = (v: number) => Math.round(255 * Math.min(1, Math.max(0, v)));

export function paletteCss(v: number): string {
  const i = paletteIndex(v) * 3;
  return `rgb(${PALETTE[i]}, ${PALETTE[i + 1]}, ${PALETTE[i + 2]})`;
}

export const PSYCHO_BANDS = [
  { min: 83, label: 'State of maximum balance', range: '83-100%', position: 0.915 },
  { min: 66, label: 'Stable condition', range: '66-83%', position: 0.745 },
  { min: 50, label: 'Balanced state', range: '50-66%', position: 0.58 },
  { min: 33, label: 'Accumulated tiredness', range: '33-50%', position: 0.415 },
  { min: 17, label: 'Nervous overstrain', range: '17-33%', position: 0.25 },
  { min: 0, label: 'High stress level', range: '0-17%', position: 0.085 },
] as const;

export const psychoBand = (percent: number) => PSYCHO_BANDS.find((b) => percent >= b.min) ?? PSYCHO_BANDS[PSYCHO_BANDS.length - 1];

/** The valued cells placed on the grid, every other cell filled by inverse-square-distance weighting. */
export function buildGrid(heatmap: HeatmapCell[] | undefined): { grid: Float64Array; valued: number } {
  const grid = new Float64Array(GRID * GRID);
  const known = new Uint8Array(GRID * GRID);
  for (const cell of heatmap ?? []) {
    if (typeof cell?.value !== 'number' || !Number.isFinite(cell.value)) continue;
    const col = Math.round(20 * cell.x);
    const row = Math.round(20 * cell.y);
    if (!(col >= 0 && col <= 20 && row >= 0 && row <= 20)) continue;
    grid[row * GRID + col] = cell.value;
    known[row * GRID + col] = 1;
  }
  const points: [number, number, number][] = [];
  for (let i = 0; i < grid.length; i++) if (known[i]) points.push([(i % GRID) / 20, Math.floor(i / GRID) / 20, grid[i]]);
  for (let i = 0; i < grid.length; i++) {
    if (known[i]) continue;
    if (points.length === 0) {
      grid[i] = 0.5;
      continue;
    }
    const x = (i % GRID) / 20;
    const y = Math.floor(i / GRID) / 20;
    let sum = 0;
    let weights = 0;
    for (const [px, py, v] of points) {
      const w = 1 / ((x - px) ** 2 + (y - py) ** 2 + 1e-6);
      sum += w * v;
      weights += w;
    }
    grid[i] = sum / weights;
  }
  return { grid, valued: points.length };
}

export interface Field {
  grid: Float64Array;
  index: number;
  contrast: number;
  mean: number;
}

export function makeField(grid: Float64Array, psychoEmotionalIndex: number | undefined): Field {
  const index = Math.min(1, Math.max(0, (psychoEmotionalIndex ?? 0) / 100));
  const mean = grid.reduce((s, v) => s + v, 0) / grid.length;
  return { grid, index, contrast: 0.3 + 0.55 * (1 - index), mean };
}

/** The field at (u, v) in 0–1: the index, plus the bilinear grid sample's deviation times the contrast. */
export function fieldAt(field: Field, u: number, v: number): number {
  const gx = Math.min(20, Math.max(0, 20 * u));
  const gy = Math.min(20, Math.max(0, 20 * v));
  const x0 = Math.min(19, Math.floor(gx));
  const y0 = Math.min(19, Math.floor(gy));
  const fx = gx - x0;
  const fy = gy - y0;
  const g = field.grid;
  const top = g[y0 * GRID + x0] * (1 - fx) + g[y0 * GRID + x0 + 1] * fx;
  const bottom = g[(y0 + 1) * GRID + x0] * (1 - fx) + g[(y0 + 1) * GRID + x0 + 1] * fx;
  return field.index + (top * (1 - fy) + bottom * fy - field.mean) * field.contrast;
}

export interface Geometry {
  cx: number;
  cy: number;
  rx: number;
  ry: number;
  imageW: number;
  imageH: number;
}

export function geometry(W: number, H: number): Geometry {
  const rx = Math.max(1, Math.min(W - 80, 300) / 2);
  const ry = Math.max(1, Math.min(H - 140, 400) / 2);
  return {
    cx: W / 2,
    cy: 80 + (H - 140) / 2,
    rx,
    ry,
    imageW: Math.min(180, Math.max(48, Math.round(rx))),
    imageH: Math.min(220, Math.max(48, Math.round(ry))),
  };
}

/** One frame into `image` (reused between frames); `pointer` in −1…1 image coordinates, or null. */
export function renderFrame(image: ImageData, field: Field, t: number, pointer: { n: number; s: number } | null): void {
  const { width, height, data } = image;
  const k = field.contrast;
  for (let py = 0; py < height; py++) {
    const s = height === 1 ? 0 : (py / (height - 1)) * 2 - 1;
    for (let px = 0; px < width; px++) {
      const n = width === 1 ? 0 : (px / (width - 1)) * 2 - 1;
      const o = (py * width + px) * 4;
      const d = n * n + s * s;
      if (d > 1) {
        data[o + 3] = 0;
        continue;
      }
      let wn = n + 0.07 * Math.sin(2.4 * s + 0.8 * t) + 0.05 * Math.sin(5.3 * n - 0.5 * t);
      let ws = s + 0.07 * Math.cos(2.9 * n + 0.7 * t) + 0.05 * Math.cos(4.7 * s + 0.6 * t);
      if (pointer) {
        const dn = n - pointer.n;
        const ds = s - pointer.s;
        const L = Math.sqrt(dn * dn + ds * ds) + 0.0001;
        const ripple = 0.09 * Math.sin(9 * L - 4 * t) * Math.exp(-2.5 * L);
        wn += (dn / L) * ripple;
        ws += (ds / L) * ripple;
      }
      let value = fieldAt(field, (wn + 1) / 2, (ws + 1) / 2) + 0.045 * k * Math.sin(4 * n + 6 * s + 1.3 * t);
      value = Math.min(1, Math.max(0, value));
      const i = paletteIndex(value) * 3;
      const shade = 1 + 0.08 * Math.sin(0.9 * t + 1.5 * (n + s));
      data[o] = Math.min(255, PALETTE[i] * shade);
      data[o + 1] = Math.min(255, PALETTE[i + 1] * shade);
      data[o + 2] = Math.min(255, PALETTE[i + 2] * shade);
      data[o + 3] = Math.round(235 * Math.min(1, 6 * (1 - d)));
    }
  }
}
