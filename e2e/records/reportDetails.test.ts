// Report details in the real window: reports made by the engine from record 100 and uploaded to
// the cloud stand-in, opened signed in under LANG=en_US.UTF-8 and TZ=America/Los_Angeles.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { pageTools } from '../acquisition/pageTools';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { startStandins, type Standins } from '../lib/standins';
import { until, type Velmora } from '../lib/velmora';
import { closeWindow, openSignedIn } from './recordsWindow';
import { CLINICIAN, MARKUP, PATIENT, reportSeed, seedReports, type SeededReports } from './reportSeed';

let display: PrivateDisplay;
let standins: Standins;
let app: Velmora;
let ids: SeededReports;

const { text, path, shows, press, go } = pageTools(() => app);
const run = <T>(script: string, args: unknown[] = []) => app.session.execute<T>(script, args);

const CHARTS = ['scatter', 'meridian', 'nervous-system-spectrum', 'psycho-state-index'];
const chartPath = (kind: string) => `/api/heart-rate-sessions/:id/${kind}`;

/** Whole years from 1 May 1990 to today, in the window's zone (its clock is this machine's). */
function ageToday(): number {
  const today = new Date(new Date().toLocaleString('en-US', { timeZone: 'America/Los_Angeles' }));
  return today.getFullYear() - 1990 - (today.getMonth() < 4 ? 1 : 0);
}

beforeAll(async () => {
  display = await startDisplay();
  standins = await startStandins({ seed: reportSeed() });
  ids = await seedReports(standins.cloud);
  app = await openSignedIn(display.display, standins, 'America/Los_Angeles', '/reports');
  // A restored session's first identity state can take about 30 s.
  await until(path, (p) => p === '/reports', 90_000);
  await until(text, (t) => t.includes('4 reports'), 90_000);
}, 240_000);

afterAll(async () => {
  await closeWindow(app);
  await standins?.stop();
  await display?.stop();
});

/** The open report's own text (the list behind it names the patient too). */
const details = () => run<string>('return document.querySelector("[data-testid=report-details]")?.innerText ?? "";');
const detailsShow = async (wanted: string, ms: number) => until(details, (t) => t.includes(wanted), ms);

/** Opens a report over the list and waits for its title and its loaded patient panel. */
async function openReport(id: number) {
  await go(`/reports?reportId=${id}`);
  expect(await detailsShow(`Report R-${id} Details`, 90_000)).toContain(`Report R-${id} Details`);
  expect(await detailsShow(PATIENT.mrn, 30_000)).toContain(`${PATIENT.first_name} ${PATIENT.last_name}`);
}

/** The strip's drawing surface width once it is drawn (its last slice marks it so). */
const stripWidth = () => run<number>('const c = document.querySelector("[data-testid=ecg-strip-canvas]"); return c && c.dataset.drawn === "true" ? c.width : 0;');

test('the 600 s Core report: score and pill in the accent colour, the panel, four chart requests, a 48,000 px strip', async () => {
  const id = ids.long;
  standins.cloud.log.length = 0;
  await openReport(id);
  const report = standins.cloud.store.collection('reports').get(id)!;

  const look = await run<{ score: string; scoreColour: string; pill: string; pillColour: string }>(
    `const score = document.querySelector('[data-testid=details-score]');
     const pill = document.querySelector('[data-testid=readiness-pill]');
     return { score: score.textContent, scoreColour: getComputedStyle(score).color, pill: pill.textContent, pillColour: getComputedStyle(pill).color };`,
  );
  // "green" in lower case is the green accent; the overlay's empty label leaves the parsed one.
  expect(look).toEqual({ score: String(Math.round(report.vyq_score as number)), scoreColour: 'rgb(52, 199, 89)', pill: 'Balanced', pillColour: 'rgb(52, 199, 89)' });

  const facts = await run<Record<string, string>>(
    `return Object.fromEntries([...document.querySelectorAll('.details-facts > div')].map((d) => [d.querySelector('dt').textContent, d.querySelector('dd').textContent]));`,
  );
  expect(facts).toMatchObject({ Name: 'Rosa Lind', MRN: 'MRN-7001', Gender: 'F', 'Date of Birth': '5/1/1990', Phone: '(555) 123-4567' });
  expect(await run('return document.querySelector("[data-testid=chrono-age]").textContent;')).toBe(`${ageToday()} yrs`);
  expect(await run('return document.querySelector("[data-testid=bio-age]").textContent;')).toBe('40–45 yrs');
  expect(await details()).toContain('Stable resting rhythm');

  expect(await press('Core')).toBe(true);
  expect(await until(stripWidth, (w) => w > 0, 60_000)).toBe(48_000);
  const requests = standins.cloud.log.filter((e) => e.method === 'GET' && CHARTS.some((kind) => e.path === `/api/heart-rate-sessions/${id}/${kind}`));
  expect(requests.map((e) => e.path.split('/').at(-1)).sort()).toEqual([...CHARTS].sort());
  expect(requests.every((e) => !('orgId' in e.query) && !('organizationId' in e.query) && e.status === 200)).toBe(true);

  // The trace (#1d5eff) reaches the last second of the strip.
  const tracePixels = await run<number>(
    `const canvas = document.querySelector('[data-testid=ecg-strip-canvas]');
     const { data } = canvas.getContext('2d').getImageData(canvas.width - 80, 0, 80, canvas.height);
     let n = 0;
     for (let i = 0; i < data.length; i += 4) if (Math.abs(data[i] - 0x1d) < 24 && Math.abs(data[i + 1] - 0x5e) < 24 && data[i + 2] > 0xe0) n++;
     return n;`,
  );
  expect(tracePixels).toBeGreaterThan(20);
  expect(await details()).toContain('10:00 m:s');
}, 240_000);

test('119.6 s: "01:59.6 min" in Raw Data, "02:00 m:s" under the strip drawn from a waveform stored as JSON text', async () => {
  await openReport(ids.short);
  expect(await press('Raw Data')).toBe(true);
  expect(await detailsShow('01:59.6 min', 10_000)).toContain('01:59.6 min');
  expect(await press('Core')).toBe(true);
  expect(await detailsShow('02:00 m:s', 60_000)).toContain('02:00 m:s');
  const session = standins.cloud.store.collection('sessions').get(ids.short)!;
  const samples = (JSON.parse(session.ecg_waveform as string) as { samples: number[] }).samples.length;
  expect(await until(stripWidth, (w) => w > 0, 20_000)).toBe(80 * Math.ceil(samples / 250));
});

test('a "Now" report: Core disabled, "Available for Core scans"; markup-like service text shows as text', async () => {
  await run('delete window.__markup;');
  await openReport(ids.now);
  expect(await detailsShow('Available for Core scans', 10_000)).toContain('Available for Core scans');
  expect(await run('return [...document.querySelectorAll("[role=tab]")].find((t) => t.textContent === "Core").disabled;')).toBe(true);
  // Said once: beside the tabs, not again as the tab's tooltip.
  expect(await run('return document.querySelector("[data-testid=report-details]").innerText.split("Available for Core scans").length - 1 + [...document.querySelectorAll("[title]")].filter((e) => e.title.includes("Core scans")).length;')).toBe(1);

  const shown = await detailsShow(MARKUP.guidance, 10_000);
  for (const literal of Object.values(MARKUP)) expect(shown).toContain(literal);
  const made = await run<{ tags: string[]; flag: unknown }>(
    `const root = document.querySelector('[data-testid=report-details]');
     const tags = [...root.querySelectorAll('img, script, b, i:not(.pi)')].map((e) => e.tagName);
     return { tags, flag: window.__markup ?? null };`,
  );
  expect(made).toEqual({ tags: [], flag: null });
});

test('guidance from a clinician report: "Treatment Guidence" holds the text after the heading, up to the keycap five', async () => {
  await openReport(ids.clinician);
  const section = await until(
    () => run<{ texts: string[]; list: boolean } | null>(
      `const section = [...document.querySelectorAll('[data-testid=report-details] .details-section')].find((s) => s.querySelector('h3').textContent === 'Treatment Guidence');
       return section ? { texts: [...section.querySelectorAll('p')].map((p) => p.textContent), list: section.querySelector('ul') !== null } : null;`,
    ),
    (found) => found !== null,
    10_000,
  );
  expect(section).toEqual({ texts: [CLINICIAN.guidance], list: false });
  // Neither the report's opening nor the keycap five's section shows anywhere in the view.
  const shown = await details();
  const hidden = [...CLINICIAN.before.split('\n'), 'TREATMENT GUIDANCE', ...CLINICIAN.after.split('\n')].filter((line) => line !== '');
  for (const line of hidden) expect(shown).not.toContain(line);
});

test('Send to Patient with an edited address: the outbox holds it trimmed for the patient, and the toast names it', async () => {
  await openReport(ids.long);
  expect(await press('Send to Patient')).toBe(true);
  await until(() => run<string | null>('return document.querySelector(".send-to-patient-field input")?.value ?? null;'), (v) => v === PATIENT.email, 10_000);
  await run(
    `const input = document.querySelector('.send-to-patient-field input');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, '  rosa.home@mail.test  ');
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
  );
  expect(await until(() => press('Send'), (ok) => ok, 5000)).toBe(true);
  expect(await shows('Report sent to rosa.home@mail.test', 20_000)).toContain('Report sent to rosa.home@mail.test');
  expect(standins.cloud.store.collection('outbox').filter()).toMatchObject([{ reportId: ids.long, recipientType: 'patient', to: 'rosa.home@mail.test' }]);
  expect(await run('return document.querySelector(".send-to-patient-field") === null;')).toBe(true);
});

test('"/meridian" failing leaves that section out and draws the rest; all three service charts failing: the empty text', async () => {
  standins.cloud.faults.add({ method: 'GET', path: chartPath('meridian'), status: 500, body: { message: 'resting' } });
  await openReport(ids.short);
  expect(await press('Core')).toBe(true);
  expect(await detailsShow('Psycho-emotional Spline Map', 60_000)).toContain('Nervous System Spectrum');
  let shown = await detailsShow('Heart Activity', 10_000);
  expect(shown).not.toContain('Traditional Chinese Medicine Analysis');
  expect(shown).not.toContain('No advanced chart data is available for this report.');
  const drawings = ['spline-map-canvas', 'spectrum-canvas', 'ecg-strip-canvas'];
  // The strip's canvas comes once its waveform has been read, a task after the tab.
  const missing = () => run<string[]>('return arguments[0].filter((id) => !document.querySelector(`[data-testid=${id}]`));', [drawings]);
  expect(await until(missing, (m) => m.length === 0, 10_000)).toEqual([]);
  expect(await run('return document.querySelector(".tcm-wheel");')).toBeNull();

  for (const kind of ['nervous-system-spectrum', 'psycho-state-index']) standins.cloud.faults.add({ method: 'GET', path: chartPath(kind), status: 500 });
  await openReport(ids.long);
  expect(await press('Core')).toBe(true);
  shown = await detailsShow('No advanced chart data is available for this report.', 60_000);
  expect(shown).toContain('No advanced chart data is available for this report.');
  expect(shown).toContain('Heart Activity');
  for (const title of ['Traditional Chinese Medicine Analysis', 'Psycho-emotional Spline Map', 'Nervous System Spectrum']) expect(shown).not.toContain(title);
  standins.cloud.faults.clear();
}, 180_000);

test('"/functional-profile": inside the frame, an empty drawing area, and no request of its own', async () => {
  await go('/reports');
  await until(() => run<boolean>('return document.querySelector("[data-testid=report-details]") === null;'), (gone) => gone, 10_000);
  const before = standins.cloud.log.length;
  await go('/functional-profile');
  const wheel = await until(
    () => run<{ children: number; viewBox: string | null; width: number } | null>(
      `const svg = document.querySelector('[data-testid=functional-profile-wheel]');
       return svg && { children: svg.childElementCount, viewBox: svg.getAttribute('viewBox'), width: svg.getBoundingClientRect().width };`,
    ),
    (w) => w !== null,
    20_000,
  );
  expect(wheel).toMatchObject({ children: 0, viewBox: null });
  expect(wheel!.width).toBeGreaterThan(0);
  // The drawing area is full width up to 32 rem; the signed-in frame's navigation stays around it.
  expect(wheel!.width).toBeLessThanOrEqual(512);
  expect(await run('return document.querySelector("nav[aria-label=Main]")?.contains(document.querySelector("[data-testid=functional-profile-wheel]"));')).toBe(false);
  expect(await run('return Boolean(document.querySelector("nav[aria-label=Main] a[href=\'/reports\']"));')).toBe(true);
  // Give a stray request time to arrive before saying there was none.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  // The frame's own account requests may still be under way when this test runs alone.
  const frame = ['/api/user/profile', '/api/auth/sync-user', '/api/user/organizations'];
  expect(standins.cloud.log.slice(before).filter((e) => !frame.includes(e.path)).map((e) => `${e.method} ${e.path}`)).toEqual([]);
});
