// The finished part of the sweep, kept between frames. Once the sweep has moved past a segment
// that segment never changes again (until the sweep starts over), so its three strokes, two of
// them blurred (the costly part of a frame where the canvas is painted on the CPU), are drawn
// once onto a canvas of their own. Each frame then copies that canvas and strokes only the
// segment still being written. Every stroke and glow is the trace's one colour, so the order
// in which they are laid down does not change the result: the layer over the paper gives the
// pixels of stroking every segment on the canvas itself.
import type { SweepContext } from './sweepContext';
import type { Point } from './sweepModel';

/** A canvas for the layer at backing-store size; null where none can be had. */
export type LayerSurface = { image: CanvasImageSource; ctx: SweepContext } | null;

function documentSurface(width: number, height: number): LayerSurface {
  if (typeof document === 'undefined') return null;
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const ctx = canvas.getContext('2d') as SweepContext | null;
  return ctx ? { image: canvas, ctx } : null;
}

export class SweepLayer {
  private surface: LayerSurface = null;
  private key = '';
  private segments: readonly Point[][] | null = null;
  private baked = 0;

  constructor(private readonly makeSurface: (width: number, height: number) => LayerSurface = documentSurface) {}

  /**
   * Brings the layer up to the sweep's first `finished` segments (`bake` strokes new ones onto the
   * layer in CSS pixels) and answers how many leading segments it holds: 0 without a layer.
   */
  sync(
    segments: readonly Point[][],
    finished: number,
    backing: { width: number; height: number; dpr: number },
    bake: (ctx: SweepContext, done: readonly Point[][]) => void,
  ): number {
    const { width, height, dpr } = backing;
    const key = `${width}x${height}@${dpr}`;
    if (key !== this.key) {
      this.key = key;
      this.surface = this.makeSurface(width, height);
      this.segments = null;
    }
    const ctx = this.surface?.ctx;
    if (!ctx) return 0;
    if (segments !== this.segments || finished < this.baked) {
      // The sweep started over, or a fresh sweep state began: nothing on the layer is current.
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.clearRect(0, 0, width, height);
      this.segments = segments;
      this.baked = 0;
    }
    if (finished > this.baked) {
      ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
      bake(ctx, segments.slice(this.baked, finished));
      this.baked = finished;
    }
    return this.baked;
  }

  /** The layer's canvas at backing-store size, once `sync` has made one. */
  get image(): CanvasImageSource | null {
    return this.surface?.image ?? null;
  }
}
