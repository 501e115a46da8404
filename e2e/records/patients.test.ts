// "/patients" and "/patient" in the real window on the seeded first clinic: name order, search,
// the narrow window's cards, adding with pasted and padded values, delete and its failure,
// New Scan and back, and one patient's figures, trend and history.
import { describe, expect, test } from 'vitest';
import { until } from '../lib/velmora';
import { ESCAPE, recordTools, seededWindow } from './recordsWindow';

const w = seededWindow('Asia/Tokyo', '/patients');
const t = recordTools(
  () => w.app,
  () => w.standins,
);
const NAMES = '.patients-dark-table tbody .patient-full-name';
const SEARCH = 'input[placeholder="Search patients..."]';

async function search(text: string) {
  await w.app.session.clearByKeys(SEARCH);
  if (text !== '') await w.app.session.type(SEARCH, text);
}

describe('the patients list', () => {
  test('names in collator order; a birth year and a miss searched; cards at 800 px', async () => {
    // A restored session's first identity state can take about 30 s.
    expect(await t.shows('Ábel Nagy', 90_000)).toContain('Ábel Nagy');
    expect((await t.texts(NAMES)).slice(0, 3)).toEqual(['Ábel Nagy', 'Adam Smith', 'adele Brown']);

    await search('1990');
    expect(await until(() => t.texts(NAMES), (names) => names.length === 3, 10_000)).toEqual(['Ábel Nagy', 'Adam Smith', 'adele Brown']);
    await search('zzz');
    expect(await t.shows('No patients match "zzz".', 10_000)).toContain('No patients match "zzz".');
    await search('');

    // Linux keeps the desktop header; below the desktop size class the list turns into cards.
    await w.app.session.command('POST', '/window/rect', { width: 800, height: 900 });
    const narrow = await until(
      () =>
        t.exec<{ width: number; cards: number; table: boolean; header: boolean; filter: boolean; cardsBelow: boolean }>(
          `const header = document.querySelector('.records-desktop-header');
           const cards = document.querySelector('.patient-cards');
           return { width: innerWidth, cards: document.querySelectorAll('.patient-card').length, table: !!document.querySelector('.patients-dark-table'),
             header: !!header, filter: !!header?.querySelector('button[aria-label="Filters"]'),
             cardsBelow: !!header && !!cards && header.getBoundingClientRect().bottom <= cards.getBoundingClientRect().top };`,
        ),
      (s) => s.cards > 0,
      15_000,
    );
    expect(narrow).toMatchObject({ width: 800, cards: 40, table: false, header: true, filter: true, cardsBelow: true });
    await w.app.session.command('POST', '/window/rect', { width: 1400, height: 900 });
    await until(() => t.texts(NAMES), (names) => names.length > 0, 15_000);
  });

  test('Add keeps a pasted phone to ten digits and sends the MRN as typed and the e-mail trimmed', async () => {
    await t.press('Add Patient');
        await t.typeInto('#pf-first', 'Pia');
    await t.typeInto('#pf-last', 'Quist');
    expect(await t.pick('pf-gender', 'Male')).toBe(true);
    await t.typeInto('#pf-mrn', ' A-17 ');
    await t.paste('#pf-phone', '(555) 123-4567 ext 89');
    expect(await until(() => t.value('#pf-phone'), (v) => v === '555-123-4567', 5000)).toBe('555-123-4567');
    await t.typeInto('#pf-email', ' x@y.org ');
    await t.typeInto('#pf-dob', `05/01/1990${ESCAPE}`);
    expect(await t.press('Create')).toBe(true);
    expect(await t.shows('The new patient has been created.', 15_000)).toContain('The new patient has been created.');

    const [created] = t.requests('POST', '/api/patient/create');
    expect(created.body).toMatchObject({ firstName: 'Pia', lastName: 'Quist', phone: '5551234567', mrn: ' A-17 ', email: 'x@y.org', gender: 'male', dob: '1990-05-01T00:00:00.000Z' });
    const stored = w.standins.cloud.store.collection('patients').find((p) => p.last_name === 'Quist');
    expect(stored).toMatchObject({ dob: '1990-05-01T00:00:00.000Z', phone: '5551234567' });
    await search('Quist');
    expect(await t.shows('May 1, 1990', 10_000)).toContain('May 1, 1990');
    await search('');
  });

  test('Escape in the birth-date calendar closes the calendar only; the drawer keeps what was typed', async () => {
    await t.press('Add Patient');
    await t.typeInto('#pf-first', 'Esme');
    const state = () =>
      t.exec<{ calendar: boolean; drawer: boolean }>(
        `return { calendar: !!document.querySelector('.p-datepicker'),
                  drawer: [...document.querySelectorAll('.patient-form-title')].some((h) => h.textContent === 'Add Patient' && h.offsetParent !== null) };`,
      );
    // The field's focus opens the calendar; Escape as the user types it there.
    await t.typeInto('#pf-dob', `05/01${ESCAPE}`);
    expect(await until(state, (s) => !s.calendar, 10_000)).toEqual({ calendar: false, drawer: true });
    // Past the drawer's own leave animation: it stays, with what was typed.
    await new Promise((r) => setTimeout(r, 800));
    expect(await state()).toEqual({ calendar: false, drawer: true });
    expect(await t.value('#pf-first')).toBe('Esme');
    // With the calendar closed, Escape is the drawer's.
    await w.app.session.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: ESCAPE }, { type: 'keyUp', value: ESCAPE }] }] });
    expect(await until(state, (s) => !s.drawer, 10_000)).toEqual({ calendar: false, drawer: false });
  });

  test('Delete says who went; a failing delete says so and keeps the row', async () => {
    const actions = (name: string) => t.clickOn(`button[aria-label="Actions for ${name}"]`);
    await search('Quinn');
    const name = (await until(() => t.texts(NAMES), (n) => n.length === 1, 10_000))[0];

    w.standins.cloud.faults.add({ method: 'DELETE', path: '/api/patient/:id', status: 500, body: { message: 'The store is down' }, times: 1 });
    expect(await actions(name)).toBe(true);
    expect(await t.menuItem('Delete')).toBe(true);
    expect(await t.shows('Are you sure you want to delete this patient?', 5000)).toContain('Are you sure');
    expect(await t.press('Yes')).toBe(true);
    expect(await until(t.toasts, (list) => list.some((x) => x.startsWith('Error Deleting Patient')), 10_000)).toContain('Error Deleting Patient | The store is down');
    expect(await t.texts(NAMES)).toEqual([name]);
    expect(w.standins.cloud.store.collection('patients').find((p) => `${p.first_name} ${p.last_name}` === name)).toBeDefined();

    expect(await actions(name)).toBe(true);
    expect(await t.menuItem('Delete')).toBe(true);
    expect(await until(() => t.press('Yes'), (ok) => ok, 5000)).toBe(true);
    expect(await t.shows(`Patient ${name} has been deleted.`, 10_000)).toContain(`Patient ${name} has been deleted.`);
    expect(await t.shows(`No patients match "Quinn".`, 10_000)).toContain('No patients match');
    expect(w.standins.cloud.store.collection('patients').find((p) => `${p.first_name} ${p.last_name}` === name)).toBeUndefined();
    await search('');
  });

  test('New Scan opens the monitor for the patient; back, the row shows "Ready"', async () => {
    await search('adele');
    expect(await t.clickOn('button[aria-label="Actions for adele Brown"]')).toBe(true);
    expect(await t.menuItem('New Scan')).toBe(true);
    expect(await until(t.path, (p) => p === '/monitor', 10_000)).toBe('/monitor');
    await t.exec('history.back();');
    expect(await until(t.path, (p) => p === '/patients', 10_000)).toBe('/patients');
    const ready = await until(
      () => t.exec<string[]>(`return [...document.querySelectorAll('.patients-dark-table tbody tr')].filter((r) => r.querySelector('.patient-ready-pill')).map((r) => r.querySelector('.patient-full-name').textContent);`),
      (rows) => rows.length > 0,
      15_000,
    );
    expect(ready).toEqual(['adele Brown']);
  });
});

describe('one patient', () => {
  const stat = (label: string) => t.exec<string>('return document.querySelector(`[data-testid="stat-${arguments[0]}"]`)?.innerText.replace(/\\s+/g, " ").trim() ?? null;', [label]);

  test('the seeded figures, one trend marker per scored report of 30 days, history without a Patient column', async () => {
    await t.go('/patient/?id=2');
    expect(await t.shows('Patient ID: P-2', 20_000)).toContain('Adam Smith');
    expect(await stat('Total Reports')).toBe('Total Reports 5');
    // "72" as text is no score; the 31-day-old 95 counts in the figures.
    expect(await stat('Latest Score')).toBe('Latest Score 80% HIGH · HIGH CAPACITY');
    expect(await stat('Highest Score')).toBe('Highest Score 95% HIGH · HIGH CAPACITY');
    expect(await stat('Lowest Score')).toBe('Lowest Score 49% LOW · RECOVERY PRIORITY');
    expect(await stat('Average Score')).toBe('Average Score 69% MODERATE · CONTROLLED STRAIN');

    // The chart comes when its card shows: 80, 50 and 49 of the last 30 days.
    await t.exec("document.querySelector('.patient-trend')?.scrollIntoView();");
    const markers = () => t.exec<number>("return document.querySelectorAll('.apexcharts-series-markers .apexcharts-marker').length;");
    expect(await until(markers, (n) => n === 3, 20_000)).toBe(3);

    expect(await t.clickOn('.p-tabview-nav a', 'History')).toBe(true);
    const headers = await until(() => t.texts('.patient-history thead th'), (h) => h.length > 0, 10_000);
    expect(headers).toContain('Score');
    expect(headers).not.toContain('Patient');
  });

  test('a failing load says so and goes back', async () => {
    await t.go('/patients');
    await until(() => t.texts(NAMES), (names) => names.length > 0, 15_000);
    w.standins.cloud.faults.add({ method: 'GET', path: '/api/heart-rate-sessions/patient/:id', status: 500, body: { message: 'down' }, times: 1 });
    await t.go('/patient/?id=3');
    expect(await until(t.toasts, (list) => list.some((x) => x.includes('Failed to load patient data.')), 15_000)).toContainEqual(expect.stringContaining('Failed to load patient data.'));
    expect(await until(t.path, (p) => p === '/patients', 10_000)).toBe('/patients');
  });
});
