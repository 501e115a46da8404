// The live sweep in the real window: a demo account's "Now" scan on the monitor page with the
// built-in demo sensor, 60 s of the scanning phase measured in the page. Prints figures only.
import { afterAll, beforeAll, test } from 'vitest';
import { demoSeed, demoSignedIn } from '../../e2e/acquisition/demoAccount';
import { pageTools } from '../../e2e/acquisition/pageTools';
import { startDisplay, type PrivateDisplay } from '../../e2e/lib/display';
import { storeSignedInSession } from '../../e2e/lib/signedIn';
import { startStandins, type Standins } from '../../e2e/lib/standins';
import { launchVelmora, removeDirs, until, velmoraBinary, waitForPage, type Velmora } from '../../e2e/lib/velmora';
import { describeFigures, installProbe, probeFigures, startProbe, stopProbe } from './pageProbe';

const seconds = Number(process.env.BENCH_SWEEP_SECONDS ?? 60);

let display: PrivateDisplay;
let standins: Standins;
let app: Velmora;
const { path, shows, press, pick, go } = pageTools(() => app);

beforeAll(async () => {
  display = await startDisplay();
  standins = await startStandins({ seed: demoSeed() });
  app = await launchVelmora({
    display: display.display,
    settings: standins.settings,
    env: { DBUS_SYSTEM_BUS_ADDRESS: 'unix:path=/nonexistent/velmora-no-bluez', LANG: 'en_US.UTF-8', TZ: 'UTC' },
  });
  await waitForPage(app);
  await until(path, (p) => p === '/auth/login', 20_000);
  await storeSignedInSession(app, standins, demoSignedIn);
  await app.session.navigate('app://localhost/devices');
  if (!(await shows('JQX600-Velmora', 90_000)).includes('JQX600-Velmora')) throw new Error('no demo sensor listed');
  if (!(await until(() => press('Connect', 'JQX600-Velmora'), (ok) => ok, 10_000))) throw new Error('no Connect button');
  if (!(await shows('Disconnect', 10_000)).includes('Disconnect')) throw new Error('the demo sensor did not connect');
}, 240_000);

afterAll(async () => {
  await app?.quit();
  if (app) removeDirs(app.dirs);
  await standins?.stop();
  await display?.stop();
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
