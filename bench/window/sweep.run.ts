// The live sweep in the real window: a demo account's "Now" scan on the monitor page with the
// built-in demo sensor, 60 s of the scanning phase measured in the page. Prints figures only.
import { afterAll, beforeAll, test } from 'vitest';
import { startDemoWindow, type DemoWindow } from '../../e2e/acquisition/demoAccount';
import { pageTools } from '../../e2e/acquisition/pageTools';
import { until, velmoraBinary, type Velmora } from '../../e2e/lib/velmora';
import { describeFigures, installProbe, probeFigures, startProbe, stopProbe } from './pageProbe';

const seconds = Number(process.env.BENCH_SWEEP_SECONDS ?? 60);

let demo: DemoWindow;
let app: Velmora;
const { shows, press, pick, go } = pageTools(() => app);

beforeAll(async () => {
  demo = await startDemoWindow();
  app = demo.app;
}, 240_000);

afterAll(async () => {
  await demo?.stop();
});

const sweepLabel = () => app.session.execute<string>('return document.querySelector("[data-testid=live-ecg-sweep]")?.getAttribute("aria-label") ?? "";');

test('live sweep of a demo scan', async () => {
  await go('/monitor');
  if (!(await shows('Live Scan Monitor', 20_000)).includes('Live Scan Monitor')) throw new Error('no monitor page');
  if (!(await pick('scan-patient', 'Adam Smith'))) throw new Error('no patient to pick');
  await installProbe(app);
  if (!(await press('Start Scan'))) throw new Error('no Start Scan button');
  // The trace is drawn once the engine scans (after its calibration).
  const label = await until(sweepLabel, (l) => l === 'Live ECG waveform', 60_000);
  if (label !== 'Live ECG waveform') throw new Error(`the sweep never drew: "${label}"`);
  const size = await app.session.execute<string>(
    'const c = document.querySelector("[data-testid=live-ecg-sweep] canvas"); return `${c.width} x ${c.height} at DPR ${devicePixelRatio}`;',
  );
  await startProbe(app);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const figures = probeFigures(await stopProbe(app));
  console.log(`\nlive sweep in the real window (${velmoraBinary()}), canvas ${size}, WEBKIT_SKIA_ENABLE_CPU_RENDERING=${process.env.WEBKIT_SKIA_ENABLE_CPU_RENDERING ?? ''}`);
  console.log(`  ${describeFigures(figures)}`);
}, 300_000);
