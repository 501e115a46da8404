// The Harmonization picture: a leaf-shaped figure filled with an animated Julia set that follows one score.
import { useEffect, useRef, useState } from 'react';
import { runInSlices } from '../common/slicedWork';
import { prefersReducedMotion, startLoop } from './animationLoop';
import { harmonyColour, harmonyFrame, harmonyLayoutBuilder, harmonyLevel, HSIZE, scoreFactors, type HarmonyLayout } from './harmonization';

const CANVAS = 400;
const CORNER = 72;
/** Rows of the picture laid out per step: a few milliseconds' work. */
const ROWS_PER_STEP = 8;

/** The score's layout, built in tasks of its own after the chart has shown; null until then. */
function useHarmonyLayout(score: number | null): HarmonyLayout | null {
  const [built, setBuilt] = useState<{ score: number; layout: HarmonyLayout } | null>(null);
  useEffect(() => {
    if (score === null) return;
    const build = harmonyLayoutBuilder(score);
    return runInSlices(() => {
      const layout = build(ROWS_PER_STEP);
      if (layout) setBuilt({ score, layout });
      return layout !== null;
    });
  }, [score]);
  return built && built.score === score ? built.layout : null;
}

export function HarmonizationChart({ score }: { score: number | null }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const layout = useHarmonyLayout(score);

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

  if (score === null) return <p className="report-chart-empty">No harmonization data available for this report.</p>;
  const [r, g, b] = harmonyColour(scoreFactors(score).o);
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
