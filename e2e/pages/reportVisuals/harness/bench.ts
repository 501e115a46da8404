// Timers for the visuals benchmark: each runs the drawing code itself in the page and returns milliseconds.
import { drawStrip, planStrip, STRIP_HEIGHT } from '../../../../ui/records/details';
import { buildGrid, geometry, makeField, harmonyFrame, harmonyLayout, HSIZE, renderFrame } from '../../../../ui/records/visuals';

declare global {
  interface Window {
    visualsBench?: Record<string, (...args: number[]) => number[]>;
  }
}

const time = (work: () => void) => {
  const start = performance.now();
  work();
  return performance.now() - start;
};

export function installBench() {
  window.visualsBench = {
    /** Per-frame work of the Spline Map on a W × H frame at `ratio`. */
    splineFrames(W: number, H: number, ratio: number, frames: number) {
      const canvas = document.createElement('canvas');
      canvas.width = W * ratio;
      canvas.height = H * ratio;
      const ctx = canvas.getContext('2d')!;
      ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
      const geo = geometry(W, H);
      const small = document.createElement('canvas');
      small.width = geo.imageW;
      small.height = geo.imageH;
      const smallCtx = small.getContext('2d')!;
      const image = smallCtx.createImageData(geo.imageW, geo.imageH);
      const cells = Array.from({ length: 40 }, (_, i) => ({ x: (i % 7) / 6, y: Math.floor(i / 7) / 6, value: (i * 37) % 100 / 100 }));
      const field = makeField(buildGrid(cells).grid, 55);
      return Array.from({ length: frames }, (_, f) =>
        time(() => {
          ctx.clearRect(0, 0, W, H);
          renderFrame(image, field, f / 60, null);
          smallCtx.putImageData(image, 0, 0);
          ctx.drawImage(small, geo.cx - geo.rx, geo.cy - geo.ry, 2 * geo.rx, 2 * geo.ry);
        }),
      );
    },
    harmonyLayout(score: number, runs: number) {
      return Array.from({ length: runs }, () => time(() => harmonyLayout(score)));
    },
    harmonyFrames(score: number, frames: number) {
      const layout = harmonyLayout(score);
      const canvas = document.createElement('canvas');
      canvas.width = 400;
      canvas.height = 400;
      const ctx = canvas.getContext('2d')!;
      const small = document.createElement('canvas');
      small.width = HSIZE;
      small.height = HSIZE;
      const smallCtx = small.getContext('2d')!;
      const image = smallCtx.createImageData(HSIZE, HSIZE);
      return Array.from({ length: frames }, (_, f) =>
        time(() => {
          harmonyFrame(layout, image.data, f / 60, null);
          smallCtx.putImageData(image, 0, 0);
          ctx.drawImage(small, 0, 0, 400, 400);
        }),
      );
    },
    /** The first draw of a strip of `seconds` at 250 Hz: filter, window and paint. */
    stripFirstDraw(seconds: number, ratio: number) {
      const samples = Array.from({ length: seconds * 250 }, (_, i) => 2000 + 400 * Math.sin(i / 9) * Math.exp(-((i % 250) / 12)));
      const canvas = document.createElement('canvas');
      return [
        time(() => {
          const plan = planStrip(samples, 250);
          canvas.width = plan.width;
          canvas.height = Math.round(STRIP_HEIGHT * ratio);
          drawStrip(canvas.getContext('2d')!, plan, ratio);
          canvas.getContext('2d')!.getImageData(plan.width - 1, 0, 1, 1);
        }),
      ];
    },
  };
}
