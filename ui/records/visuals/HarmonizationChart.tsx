// The Harmonization picture: a leaf-shaped figure filled with an animated Julia set that follows one score.
import { useEffect, useMemo, useRef } from 'react';
import { prefersReducedMotion, startLoop } from './animationLoop';
import { harmonyColour, harmonyFrame, harmonyLayout, harmonyLevel, HSIZE } from './harmonization';

const CANVAS = 400;
const CORNER = 72;

export function HarmonizationChart({ score }: { score: number | null }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const layout = useMemo(() => (score === null ? null : harmonyLayout(score)), [score]);

  useEffect(() => {
    const surface = canvas.current;
    if (!surface || !layout) return;
    const ctx = surface.getContext('2d');
    const small = document.createElement('canvas');
    small.width = HSIZE;
    small.height = HSIZE;
    const smallCtx = small.getContext('2d');
    if (!ctx || !smallCtx) return;
    const image = smallCtx.createImageData(HSIZE, HSIZE);
    const reduced = prefersReducedMotion();
    let pointer: { u: number; v: number } | null = null;
    const draw = (t: number) => {
      harmonyFrame(layout, image.data, t, reduced ? null : pointer);
      smallCtx.putImageData(image, 0, 0);
      ctx.clearRect(0, 0, CANVAS, CANVAS);
      ctx.save();
      ctx.beginPath();
      ctx.roundRect(0, 0, CANVAS, CANVAS, CORNER);
      ctx.clip();
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'high';
      ctx.drawImage(small, 0, 0, CANVAS, CANVAS);
      ctx.restore();
    };
    const stop = startLoop(draw, reduced);
    const onMove = (event: PointerEvent) => {
      const rect = surface.getBoundingClientRect();
      pointer = { u: ((event.clientX - rect.left) / rect.width) * 2 - 1, v: ((event.clientY - rect.top) / rect.height) * 2 - 1 };
    };
    const onLeave = () => {
      pointer = null;
    };
    surface.addEventListener('pointermove', onMove);
    surface.addEventListener('pointerleave', onLeave);
    return () => {
      stop();
      surface.removeEventListener('pointermove', onMove);
      surface.removeEventListener('pointerleave', onLeave);
    };
  }, [layout]);

  if (score === null || !layout) return <p className="report-chart-empty">No harmonization data available for this report.</p>;
  const [r, g, b] = harmonyColour(layout.factors.o);
  const colour = `rgb(${r}, ${g}, ${b})`;
  return (
    <div className="harmonization">
      <div className="harmonization-head">
        <span className="harmonization-score" style={{ borderColor: colour, background: `rgba(${r}, ${g}, ${b}, 0.15)` }}>
          {Math.round(score)}
        </span>
        <div>
          <small>level of harmonization</small>
          <strong>{harmonyLevel(score)}</strong>
        </div>
      </div>
      <canvas ref={canvas} width={CANVAS} height={CANVAS} className="harmonization-canvas" data-testid="harmonization-canvas" />
    </div>
  );
}
