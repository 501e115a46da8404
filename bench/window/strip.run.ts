// The "Heart Activity" strip of a 600 s Core report in the real window: from the click on
// "Core" to the first animation frames after the strip's part in view and all of it are drawn,
// and the longest task meanwhile, in rounds (back to "AI Analysis", then "Core" again). Prints
// figures only.
import { afterAll, beforeAll, test } from 'vitest';
import { pageTools } from '../../e2e/acquisition/pageTools';
import { startDisplay, type PrivateDisplay } from '../../e2e/lib/display';
import { startStandins, type Standins } from '../../e2e/lib/standins';
import { until, velmoraBinary, type Velmora } from '../../e2e/lib/velmora';
import { closeWindow, openSignedIn } from '../../e2e/records/recordsWindow';
import { reportSeed, seedReports, type SeededReports } from '../../e2e/records/reportSeed';
import { installProbe, median, probeFigures, startProbe, stopProbe } from './pageProbe';

const rounds = Number(process.env.BENCH_STRIP_ROUNDS ?? 5);

let display: PrivateDisplay;
let standins: Standins;
let app: Velmora;
let ids: SeededReports;
const { text, go } = pageTools(() => app);

beforeAll(async () => {
  display = await startDisplay();
  standins = await startStandins({ seed: reportSeed() });
  ids = await seedReports(standins.cloud);
  app = await openSignedIn(display.display, standins, 'UTC', '/reports');
  await until(text, (t) => t.includes('4 reports'), 90_000);
}, 300_000);

afterAll(async () => {
  await closeWindow(app);
  await standins?.stop();
  await display?.stop();
});

// Clicks a tab by its text; with "Core", answers the times to the first frame after the strip's
// part in view is drawn and after all of it is: its canvas is sized (a fresh one is 300 px wide)
// and says so.
const CLICK_AND_WAIT = `
  const [label, done] = arguments;
  const tab = [...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.trim() === label);
  if (!tab) return done(null);
  const t0 = performance.now();
  tab.click();
  if (label !== 'Core') return done({ shown: 0, drawn: 0 });
  let shown = -1;
  const canvas = () => {
    const c = document.querySelector('[data-testid=ecg-strip-canvas]');
    return c && c.width !== 300 ? c : null;
  };
  const frame = () => {
    const c = canvas();
    if (c && shown < 0 && c.dataset.shown === 'true') shown = performance.now() - t0;
    if (c && c.dataset.drawn === 'true') return done({ shown, drawn: performance.now() - t0 });
    if (performance.now() - t0 > 60000) return done({ shown, drawn: -1 });
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);`;

test('600 s strip: "Core" to drawn', async () => {
  await go(`/reports?reportId=${ids.long}`);
  await until(text, (t) => t.includes(`Report R-${ids.long} Details`) && t.includes('MRN-7001'), 90_000);
  await installProbe(app);
  const rows: { shown: number; ms: number; longest: number; over50: number }[] = [];
  for (let r = 0; r < rounds; r += 1) {
    await app.session.executeAsync(CLICK_AND_WAIT, ['AI Analysis']);
    await new Promise((done) => setTimeout(done, 1500));
    await startProbe(app);
    const times = await app.session.executeAsync<{ shown: number; drawn: number } | null>(CLICK_AND_WAIT, ['Core']);
    if (!times) throw new Error('no Core tab');
    if (times.drawn < 0) throw new Error('the strip was not drawn within 60 s');
    // Work queued behind the drawing (the other charts, the compositor's frames) counts too.
    await new Promise((done) => setTimeout(done, 1000));
    const f = probeFigures(await stopProbe(app));
    rows.push({ shown: times.shown, ms: times.drawn, longest: f.longestTaskMs, over50: f.tasksOver50 });
  }
  const fmt = (x: number) => x.toFixed(0);
  console.log(`\n600 s Core report, "Core" clicked -> strip drawn, in the real window (${velmoraBinary()}), ${rounds} rounds`);
  console.log(`  click to the part in view drawn: ${rows.map((r) => fmt(r.shown)).join(', ')} ms; median ${fmt(median(rows.map((r) => r.shown)))} ms (goal <= 300)`);
  console.log(`  click to all 48,000 px drawn: ${rows.map((r) => fmt(r.ms)).join(', ')} ms; median ${fmt(median(rows.map((r) => r.ms)))} ms`);
  console.log(
    `  longest task: ${rows.map((r) => fmt(r.longest)).join(', ')} ms; median ${fmt(median(rows.map((r) => r.longest)))} ms (goal <= 50); ` +
      `tasks over 50 ms per round: ${rows.map((r) => r.over50).join(', ')}`,
  );
}, 600_000);
