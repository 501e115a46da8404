// Harness page: the real engine fed by the demo ECG drives LiveEcgSweep at 10 updates per second.
// Query: phase=calibrating keeps the sweep undrawable; height=N sets the element height.
import type { PixelComparison } from '../pixelComparison';

localStorage.setItem('ecgProfile', '1');

const frameWork: number[] = [];
const frameStarts: number[] = [];
const nativeRaf = window.requestAnimationFrame.bind(window);
window.requestAnimationFrame = (cb) =>
  nativeRaf((t) => {
    const s = performance.now();
    cb(t);
    frameWork.push(performance.now() - s);
    frameStarts.push(s);
  });

const { createRoot } = await import('react-dom/client');
const { useEffect, useState } = await import('react');
const { LiveEcgSweep, EcgPerfProfiler } = await import('../../../../ui/acquisition');
const { SweepModel, SweepLayer, drawSweep } = await import('../../../../ui/acquisition/testing');
const { RozevAzuriro, DemoEcgGenerator } = await import('../../../../ui/signal');
const { ManualClock, encodeSequencedPacket } = await import('../../../../ui/signal/testing');
type LiveUpdate = import('../../../../ui/signal').LiveUpdate;

const params = new URLSearchParams(location.search);
const forcedPhase = params.get('phase');
const height = Number(params.get('height') ?? 288);

let push: (u: LiveUpdate) => void = () => {};
const clock = new ManualClock();
const engine = new RozevAzuriro({ clock: clock.now, maxDurationSec: 600, onLiveUpdate: (u) => push(u) }, { warn: () => {}, info: () => {} });
const gen = new DemoEcgGenerator();
let seq = 0;
const step = () => {
  clock.advance(100);
  engine.ingest(encodeSequencedPacket(seq++ & 0xff, gen.next(25)));
  engine.tick();
};
engine.start();
engine.markConnected();
// Calibrate ahead of time so that the page opens on a running scan.
while (engine.getPhase() === 'calibrating') step();

function App() {
  const [u, setU] = useState<LiveUpdate | null>(null);
  useEffect(() => {
    push = setU;
    const id = setInterval(step, 100);
    return () => clearInterval(id);
  }, []);
  return (
    <LiveEcgSweep
      samples={u?.ecgDisplay ?? []}
      samplesStartIndex={u?.ecgDisplayStartIndex}
      sampleRateHz={u?.ecgDisplaySampleRateHz ?? 250}
      phase={forcedPhase ?? u?.phase ?? 'idle'}
      contactOk={u?.contact !== 'NO_CONTACT'}
      height={height}
      variant="card"
      showBoundaryGuides
    />
  );
}

createRoot(document.getElementById('root') as HTMLElement).render(<App />);

Object.assign(window, {
  sweepHarness: { frameWork, frameStarts, snapshot: () => EcgPerfProfiler.snapshot(), comparePixels, ready: true },
});

// The layered drawing against stroking every segment on the canvas itself (the drawing as it
// was before the layer), at checkpoints of a demo trace fed as the engine feeds it: 25 samples
// per update, six frames per update, one backlog caught up, the sweep starting over at 6 s.


function comparePixels(width: number, height: number, dpr: number, variant: 'bare' | 'card', guides: boolean): PixelComparison {
  // All three canvases alike (read back, so painted on the CPU, as WebKitGTK paints here).
  const surface = (w = Math.round(width * dpr), h = Math.round(height * dpr)) => {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c.getContext('2d', { willReadFrequently: true }) as CanvasRenderingContext2D;
  };
  const layered = surface();
  const reference = surface();
  const model = new SweepModel();
  const layer = new SweepLayer((w, h) => {
    const ctx = surface(w, h);
    return { image: ctx.canvas, ctx: ctx as never };
  });
  const source = new DemoEcgGenerator();
  const all: number[] = [];
  const options = { width, height, variant, showBoundaryGuides: guides, showsMessage: false, phase: 'scanning' };
  const result: PixelComparison = { checkpoints: 0, maxDiff: 0, pixelsOver1: 0, tracePixels: 0, bakedAtEnd: 0 };
  let now = 0;
  for (let update = 0; update < 95; update += 1) {
    // One late update brings 700 samples at once: the sweep catches up 256 per frame.
    all.push(...source.next(update === 30 ? 700 : 25));
    const start = Math.max(0, all.length - 1500);
    model.prepare(
      { samples: all.slice(start), samplesStartIndex: start, sampleRateHz: 250, phase: 'scanning', contactOk: true, autoFlipPolarity: true },
      width,
      height,
    );
    for (let f = 0; f < 6; f += 1) {
      now += 1000 / 60;
      model.frame(now);
      drawSweep(layered as never, model, options, dpr, layer);
    }
    if (update % 6 !== 5) continue;
    drawSweep(reference as never, model, options, dpr);
    const a = layered.getImageData(0, 0, layered.canvas.width, layered.canvas.height).data;
    const b = reference.getImageData(0, 0, reference.canvas.width, reference.canvas.height).data;
    result.checkpoints += 1;
    // Compared as seen: each canvas over the element's background (#020816).
    const background = [0x02, 0x08, 0x16];
    const seen = (d: Uint8ClampedArray, i: number, k: number) => (d[i + k] * d[i + 3] + background[k] * (255 - d[i + 3])) / 255;
    for (let i = 0; i < a.length; i += 4) {
      let d = 0;
      for (let k = 0; k < 3; k += 1) d = Math.max(d, Math.abs(seen(a, i, k) - seen(b, i, k)));
      if (d > result.maxDiff) result.maxDiff = d;
      if (d > 1) result.pixelsOver1 += 1;
      // The trace's green, however faint, over the background and the grey lines.
      if (seen(b, i, 1) > seen(b, i, 0) + 12) result.tracePixels += 1;
    }
  }
  result.bakedAtEnd = Math.max(0, model.lastSegment);
  return result;
}
