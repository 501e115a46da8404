// The Harmonization picture's numbers: score factors, the once-per-score layout and each frame's fractal.

export const HSIZE = 288;

type Rgb = [number, number, number];

export const HARMONY_LEVELS = [
  { min: 83, label: 'Maximum biorhythms harmony' },
  { min: 66, label: 'High level of harmonization' },
  { min: 50, label: 'Normal level of harmonization' },
  { min: 33, label: 'Insufficient harmonization level' },
  { min: 17, label: 'Partial disharmony biorhythms' },
  { min: 0, label: 'Harmony biorhythms disrupted' },
] as const;

export const harmonyLevel = (score: number) => {
  const s = Math.min(100, Math.max(0, score));
  return (HARMONY_LEVELS.find((l) => s >= l.min) ?? HARMONY_LEVELS[5]).label;
};

const COLOUR_STOPS: [number, Rgb][] = [
  [0, [222, 45, 38]], [0.25, [237, 106, 33]], [0.42, [245, 150, 30]], [0.58, [214, 196, 40]], [0.75, [90, 178, 40]], [1, [58, 160, 30]],
];

export function harmonyColour(o: number): Rgb {
  const s = Math.min(1, Math.max(0, o));
  for (let i = 1; i < COLOUR_STOPS.length; i++) {
    const [p1, c1] = COLOUR_STOPS[i];
    const [p0, c0] = COLOUR_STOPS[i - 1];
    if (s <= p1) {
      const f = (s - p0) / (p1 - p0);
      return [0, 1, 2].map((k) => Math.round(c0[k] + (c1[k] - c0[k]) * f)) as Rgb;
    }
  }
  return COLOUR_STOPS[COLOUR_STOPS.length - 1][1];
}

export interface ScoreFactors {
  o: number;
  darkness: number;
  bell: number;
}

export function scoreFactors(score: number): ScoreFactors {
  const o = Math.min(1, Math.max(0, score / 100));
  return { o, darkness: Math.max(0, (0.35 - o) / 0.35) ** 1.3, bell: Math.exp(-(((o - 0.4) / 0.28) ** 2)) };
}

const darken = (c: Rgb, x: number): Rgb => {
  const f = (1 - x) ** 1.4;
  return [c[0] * f, c[1] * f, c[2] * f];
};
const mix = (c: Rgb, toward: Rgb, f: number): Rgb => [c[0] + (toward[0] - c[0]) * f, c[1] + (toward[1] - c[1]) * f, c[2] + (toward[2] - c[2]) * f];

/** Smooth value noise on an integer lattice, summed over octaves; a fixed seed gives a fixed picture. */
export function valueNoise(seed: number) {
  const hash = (x: number, y: number) => {
    let h = Math.imul(x | 0, 374761393) ^ Math.imul(y | 0, 668265263) ^ Math.imul(seed, 2147483647);
    h = Math.imul(h ^ (h >>> 13), 1274126177);
    return ((h ^ (h >>> 16)) >>> 0) / 4294967296;
  };
  const smooth = (t: number) => t * t * (3 - 2 * t);
  const single = (x: number, y: number) => {
    const x0 = Math.floor(x);
    const y0 = Math.floor(y);
    const fx = smooth(x - x0);
    const fy = smooth(y - y0);
    const a = hash(x0, y0) + (hash(x0 + 1, y0) - hash(x0, y0)) * fx;
    const b = hash(x0, y0 + 1) + (hash(x0 + 1, y0 + 1) - hash(x0, y0 + 1)) * fx;
    return (a + (b - a) * fy) * 2 - 1;
  };
  return (x: number, y: number, octaves = 3) => {
    let sum = 0;
    let amplitude = 1;
    let frequency = 1;
    let norm = 0;
    for (let i = 0; i < octaves; i++) {
      sum += amplitude * single(x * frequency + i * 17.3, y * frequency - i * 9.1);
      norm += amplitude;
      amplitude /= 2;
      frequency *= 2.03;
    }
    return sum / norm;
  };
}

const GREENS: Rgb[] = [[46, 110, 23], [63, 140, 28], [87, 173, 38]];
const OUTLINE: Rgb[] = [[87, 173, 38], [224, 58, 47], [244, 214, 60], [62, 196, 210], [63, 140, 28], [46, 110, 23]];
const RED: Rgb = [224, 58, 47];

export interface HarmonyLayout {
  factors: ScoreFactors;
  /** RGBA of every fixed pixel; fractal pixels are filled per frame. */
  base: Uint8ClampedArray;
  /** Indices of the fractal pixels and their starting points. */
  fractal: Uint32Array;
  zx: Float64Array;
  zy: Float64Array;
}

const leafRadius = (theta: number, noise: number) => {
  const s2c2 = 4 * Math.sin(theta) ** 2 * Math.cos(theta) ** 2;
  const a = 0.13 + 0.3 * Math.sin(theta) ** 2;
  return Math.max(0.045, a + (0.97 - a) * s2c2 ** 0.65 + noise);
};

/** Answers the layout once every row is done, null before; each call lays out up to `rows` more rows. */
export type HarmonyLayoutBuilder = (rows: number) => HarmonyLayout | null;

/**
 * Computed once per score, a band of rows at a time (the whole picture is some tens of
 * milliseconds of arithmetic): blob, rim, leaf, the nested leaves' outlines and the fractal
 * pixels' starts.
 */
export function harmonyLayoutBuilder(score: number): HarmonyLayoutBuilder {
  const factors = scoreFactors(score);
  const { o, darkness: x, bell: h } = factors;
  const noise = valueNoise(Math.round(997 * o) + 101);
  const outside = harmonyColour(o);
  const base = new Uint8ClampedArray(HSIZE * HSIZE * 4);
  const fractal: number[] = [];
  const zx: number[] = [];
  const zy: number[] = [];
  const leafScale = 0.9 * (1 + 0.45 * x);
  const put = (i: number, c: Rgb) => {
    base[i * 4] = c[0];
    base[i * 4 + 1] = c[1];
    base[i * 4 + 2] = c[2];
    base[i * 4 + 3] = 255;
  };
  const row = (py: number) => {
    for (let px = 0; px < HSIZE; px++) {
      const i = py * HSIZE + px;
      const u = ((px + 0.5) / HSIZE) * 2 - 1;
      const v = ((py + 0.5) / HSIZE) * 2 - 1;
      const theta = Math.atan2(v, u);
      // Superellipse blob with a noisy edge; `edge` is 1 on the boundary.
      const se = (Math.abs(u / 0.84) ** 4.5 + Math.abs(v / 0.88) ** 4.5) ** (1 / 4.5);
      const wobble = 0.035 * noise(Math.cos(theta) * 2 + 3, Math.sin(theta) * 2 + 3) + 0.012 * noise(Math.cos(theta) * 7 + 11, Math.sin(theta) * 7 + 11, 1);
      const blobEdge = 1 + wobble;
      if (se > blobEdge) {
        put(i, outside);
        continue;
      }
      const depth = (blobEdge - se) * 0.86;
      if (depth < 0.2) {
        put(i, depth < 0.06 ? GREENS[0] : depth < 0.13 ? GREENS[1] : GREENS[2]);
        continue;
      }
      const r = Math.hypot(u, v);
      const leafR = leafScale * leafRadius(theta, 0.03 * noise(Math.cos(theta) * 3 + 5, Math.sin(theta) * 3 + 5));
      if (r > leafR) {
        const gap = r - leafR;
        put(i, darken(gap < 0.04 ? GREENS[0] : gap < 0.1 ? GREENS[1] : GREENS[2], x));
        continue;
      }
      // Nested leaves: each level 0.3 of the last, centred in the pixel's quadrant.
      let edgeDistance = (leafR - r) / leafScale;
      let cu = u;
      let cv = v;
      let size = leafScale;
      for (let level = 1; level <= 3; level++) {
        cu -= Math.sign(cu || 1) * 0.4 * size;
        cv -= Math.sign(cv || 1) * 0.48 * size;
        size *= 0.3;
        const lt = Math.atan2(cv, cu);
        const lr = Math.hypot(cu, cv);
        const d = Math.abs(size * leafRadius(lt, 0) - lr) / size;
        edgeDistance = Math.min(edgeDistance, d * 0.3 * level + 0.01 * noise(u * 20, v * 20, 1));
      }
      if (edgeDistance < 0.12) {
        const step = Math.min(OUTLINE.length - 1, Math.floor(Math.max(0, edgeDistance) / 0.02));
        put(i, darken(mix(OUTLINE[step], RED, 0.75 * (1 - h)), x));
        continue;
      }
      const factor = Math.min(1, Math.max(0, (r - 0.2) / 0.7));
      const amplitude = (0.05 + 0.25 * h) * factor * (0.35 + 2.6 * Math.sin(theta) ** 2 * Math.cos(theta) ** 2);
      fractal.push(i);
      zx.push((v * HSIZE * 0.5 * 2.9) / HSIZE + amplitude * noise(u * 4, v * 4));
      zy.push((u * HSIZE * 0.5 * 1.9) / HSIZE + amplitude * noise(u * 4 + 40, v * 4 + 40));
    }
  };
  let next = 0;
  return (rows) => {
    for (const end = Math.min(HSIZE, next + rows); next < end; next++) row(next);
    return next < HSIZE ? null : { factors, base, fractal: Uint32Array.from(fractal), zx: Float64Array.from(zx), zy: Float64Array.from(zy) };
  };
}

/** The whole layout at once. */
export function harmonyLayout(score: number): HarmonyLayout {
  const build = harmonyLayoutBuilder(score);
  for (;;) {
    const layout = build(HSIZE);
    if (layout) return layout;
  }
}

function hsl(hue: number, saturation: number, lightness: number): Rgb {
  const s = saturation / 100;
  const l = lightness / 100;
  const a = s * Math.min(l, 1 - l);
  const f = (n: number) => {
    const k = (n + hue / 30) % 12;
    return 255 * (l - a * Math.max(-1, Math.min(k - 3, 9 - k, 1)));
  };
  return [f(0), f(8), f(4)];
}

/** One frame: the fixed pixels copied, the fractal pixels iterated; `pointer` in −1…1 or null. */
export function harmonyFrame(layout: HarmonyLayout, out: Uint8ClampedArray, t: number, pointer: { u: number; v: number } | null): void {
  const { o, darkness: x, bell: h } = layout.factors;
  out.set(layout.base);
  const cr = -0.86 + 0.06 * o + 0.02 * Math.cos(0.37 * t) + (pointer ? 0.01 * pointer.u : 0);
  const ci = 0.04 * (o - 0.5) + 0.02 * Math.sin(0.29 * t) + (pointer ? 0.01 * pointer.v : 0);
  const { fractal, zx, zy } = layout;
  for (let k = 0; k < fractal.length; k++) {
    let a = zx[k];
    let b = zy[k];
    let n = 0;
    while (n < 96 && a * a + b * b <= 4) {
      const na = a * a - b * b + cr;
      b = 2 * a * b + ci;
      a = na;
      n++;
    }
    let c: Rgb;
    if (a * a + b * b > 4) {
      const share = n / 97;
      const ext: Rgb = share < 0.08 ? [245, 130, 42] : share < 0.16 ? [63, 163, 28] : share < 0.2 ? [224, 58, 47] : share < 0.24 ? [244, 214, 60] : hsl((23 * n + 180 + 50 * t) % 360, 90, 58);
      c = darken(mix(ext, RED, 0.85 * (1 - h)), x);
    } else {
      const index = Math.min(23, Math.floor(12 * Math.sqrt(a * a + b * b)));
      c = darken(hsl(5 + 23 * h, 72 - 27 * h, 30 + 0.9 * index), x);
    }
    const i = fractal[k] * 4;
    out[i] = c[0];
    out[i + 1] = c[1];
    out[i + 2] = c[2];
    out[i + 3] = 255;
  }
}
