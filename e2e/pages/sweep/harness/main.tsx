// Harness page: the real engine fed by the demo ECG drives LiveEcgSweep at 10 updates per second.
// Query: phase=calibrating keeps the sweep undrawable; height=N sets the element height.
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
const { LiveEcgSweep, RozevAzuriro, DemoEcgGenerator, EcgPerfProfiler } = await import('../../../../ui/acquisition');
const { ManualClock, encodeSequencedPacket } = await import('../../../../ui/acquisition/testing');
type LiveUpdate = import('../../../../ui/acquisition').LiveUpdate;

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
  sweepHarness: { frameWork, frameStarts, snapshot: () => EcgPerfProfiler.snapshot(), ready: true },
});
