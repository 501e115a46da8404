// A birth date keeps its calendar day through every save, east and west of UTC: the same
// stand-in seen first from a window in Tokyo, then from one in Los Angeles.
import { afterAll, beforeAll, expect, test } from 'vitest';
import { clinicSeed } from '../../standins/cloud/seeds/clinics.mjs';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { startStandins, type Standins } from '../lib/standins';
import { until, type Velmora } from '../lib/velmora';
import { closeWindow, ESCAPE, openSignedIn, recordTools } from './recordsWindow';

const BORN = '1990-05-01T00:00:00.000Z';
const SEARCH = 'input[placeholder="Search patients..."]';
const NAMES = '.patients-dark-table tbody .patient-full-name';

let display: PrivateDisplay;
let standins: Standins;
let app: Velmora | undefined;

const t = recordTools(
  () => app!,
  () => standins,
);

beforeAll(async () => {
  display = await startDisplay();
  standins = await startStandins({ seed: clinicSeed({ now: Date.now() }) });
}, 120_000);

afterAll(async () => {
  await closeWindow(app);
  await standins?.stop();
  await display?.stop();
});

const saves = () => [...t.requests('POST', '/api/patient/create'), ...t.requests('PUT', /^\/api\/patient\/\d+$/)];
const formGone = () => until(() => t.exec<boolean>("return !document.querySelector('.patient-form-drawer');"), (gone) => gone, 10_000);

async function showOnly(name: string) {
  await app!.session.clearByKeys(SEARCH);
  await app!.session.type(SEARCH, name);
  return until(() => t.texts(NAMES), (names) => names.length === 1 && names[0] === name, 15_000);
}

async function add(first: string, last: string) {
  const before = saves().length;
  expect(await t.press('Add Patient')).toBe(true);
  await t.typeInto('#pf-first', first);
  await t.typeInto('#pf-last', last);
  expect(await t.pick('pf-gender', 'Female')).toBe(true);
  await t.typeInto('#pf-dob', `05/01/1990${ESCAPE}`);
  expect(await t.press('Create')).toBe(true);
  await until(async () => saves().length, (n) => n === before + 1, 15_000);
  await formGone();
}

/** Opens the patient's form and saves it unchanged, `times` times. */
async function saveAgain(name: string, times: number) {
  for (let i = 0; i < times; i += 1) {
    const before = saves().length;
    await showOnly(name);
    expect(await t.clickOn(`button[aria-label="Actions for ${name}"]`)).toBe(true);
    expect(await t.menuItem('Edit')).toBe(true);
    expect(await until(() => t.press('Update'), (ok) => ok, 10_000)).toBe(true);
    await until(async () => saves().length, (n) => n === before + 1, 15_000);
    await formGone();
  }
}

async function checkKept(last: string, name: string) {
  expect(saves().every((s) => (s.body as { dob?: unknown }).dob === BORN)).toBe(true);
  expect(standins.cloud.store.collection('patients').find((p) => p.last_name === last)?.dob).toBe(BORN);
  await showOnly(name);
  expect(await until(() => t.texts('.patients-dark-table tbody td'), (cells) => cells.includes('May 1, 1990'), 10_000)).toContain('May 1, 1990');
}

test('born 1 May 1990, saved five times in Tokyo and five in Los Angeles: stored and shown as that day', async () => {
  app = await openSignedIn(display.display, standins, 'Asia/Tokyo', '/patients');
  // A restored session's first identity state can take about 30 s.
  expect(await t.shows('Ábel Nagy', 90_000)).toContain('Ábel Nagy');
  await add('Mai', 'Tanaka');
  await saveAgain('Mai Tanaka', 4);
  expect(saves()).toHaveLength(5);
  await checkKept('Tanaka', 'Mai Tanaka');
  await closeWindow(app);
  app = undefined;

  app = await openSignedIn(display.display, standins, 'America/Los_Angeles', '/patients');
  expect(await t.shows('Ábel Nagy', 90_000)).toContain('Ábel Nagy');
  await checkKept('Tanaka', 'Mai Tanaka');
  await saveAgain('Mai Tanaka', 5);
  await add('Lou', 'Diaz');
  await saveAgain('Lou Diaz', 4);
  expect(saves()).toHaveLength(15);
  await checkKept('Tanaka', 'Mai Tanaka');
  await checkKept('Diaz', 'Lou Diaz');
}, 400_000);
