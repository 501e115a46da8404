// What the sweep harness's comparePixels answers: the layered drawing against stroking every segment.
export interface PixelComparison {
  checkpoints: number;
  /** The largest difference of one colour channel of one pixel as seen over the background, 0–255. */
  maxDiff: number;
  /** Pixels with a channel more than 1 apart, as seen. */
  pixelsOver1: number;
  /** Pixels the trace touches in the reference (any alpha). */
  tracePixels: number;
  /** Segments on the layer at the end. */
  bakedAtEnd: number;
}
