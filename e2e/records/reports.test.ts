// "/reports" in the real window on the seeded first clinic's 150 reports: the count, the score
// sort's three clicks, a filter after paging, one request per page change, a fast-typed search,
// "reportId" in the address, Send to Patient with and without an e-mail on file, and Send to
// Clinician typed as it opens.
import { describe, expect, test } from 'vitest';
import { until } from '../lib/velmora';
import { recordTools, seededWindow } from './recordsWindow';

const w = seededWindow('UTC', '/reports');
const t = recordTools(
  () => w.app,
  () => w.standins,
);
const SEARCH = 'input[placeholder="Search by patient name..."]';
const ROW_NAMES = '.reports-dark-table tbody .reports-patient-text > span:first-child';

/** The list requests from here on. */
function listRequests() {
  const from = w.standins.cloud.log.length;
  return () => t.requests('GET', '/v2/reports').filter((e) => w.standins.cloud.log.indexOf(e) >= from);
}
const pageReport = () => t.exec<string | null>("return document.querySelector('.reports-dark-table .p-paginator-current')?.textContent ?? null;");
const rowsSettled = () => until(() => t.texts(ROW_NAMES), (names) => names.length > 0, 15_000);
// Until the stand-in has seen no request for a second: a page shown from the cache may still be
// refetched behind it (once its answer is older than the cache keeps answers fresh).
async function requestsQuiet() {
  const deadline = Date.now() + 15_000;
  for (let seen = -1; w.standins.cloud.log.length !== seen && Date.now() < deadline; ) {
    seen = w.standins.cloud.log.length;
    await new Promise((r) => setTimeout(r, 1000));
  }
}

async function search(text: string) {
  await w.app.session.clearByKeys(SEARCH);
  if (text !== '') await w.app.session.type(SEARCH, text);
}

describe('the reports list', () => {
  test('25 of 150 at first; Score sorts low, high, then not at all', async () => {
    // A restored session's first identity state can take about 30 s.
    expect(await until(pageReport, (p) => p === '1–25 of 150', 90_000)).toBe('1–25 of 150');
    const [first] = t.requests('GET', '/v2/reports');
    expect(first.query).toMatchObject({ organizationId: '1', limit: '25' });
    expect(first.query).not.toHaveProperty('offset');

    const sent = listRequests();
    const sorts = [];
    for (let click = 1; click <= 3; click += 1) {
      expect(await t.clickOn('.reports-dark-table thead th', 'Score')).toBe(true);
      const list = await until(async () => sent(), (l) => l.length === click, 10_000);
      sorts.push(list.at(-1)?.query.sort ?? 'none');
    }
    expect(sorts).toEqual(['score_low', 'score_high', 'none']);
  });

  test('page 3, then a clinician: limit 25 and no offset', async () => {
    await rowsSettled();
    const sent = listRequests();
    expect(await t.clickOn('.reports-dark-table .p-paginator-page', '3')).toBe(true);
    expect((await until(async () => sent(), (l) => l.length === 1, 10_000))[0].query).toMatchObject({ limit: '25', offset: '50' });
    expect(await until(pageReport, (p) => p === '51–75 of 150', 10_000)).toBe('51–75 of 150');

    expect(await t.clickOn('button[aria-label="Filters"]')).toBe(true);
    expect(await t.pick('filter-clinician', 'Ben Ortiz')).toBe(true);
    const [, filtered] = await until(async () => sent(), (l) => l.length === 2, 10_000);
    expect(filtered.query).toMatchObject({ limit: '25', clinicianId: '2' });
    expect(filtered.query).not.toHaveProperty('offset');
    expect(await until(pageReport, (p) => p?.startsWith('1–') ?? false, 10_000)).toMatch(/^1–25 of \d+$/);

    expect(await t.press('Reset')).toBe(true);
    expect(await t.press('Apply')).toBe(true);
    expect(await until(pageReport, (p) => p === '1–25 of 150', 10_000)).toBe('1–25 of 150');
  });

  test('pages 2, 3 and 4: one list request per page change and none besides, the preflights apart', async () => {
    await rowsSettled();
    const from = w.standins.cloud.log.length;
    for (const page of [2, 3, 4]) {
      expect(await t.clickOn('.reports-dark-table .p-paginator-page', String(page))).toBe(true);
      const shown = `${(page - 1) * 25 + 1}–${page * 25} of 150`;
      expect(await until(pageReport, (p) => p === shown, 10_000)).toBe(shown);
    }
    // A grace period for any late or repeated request.
    await new Promise((r) => setTimeout(r, 1500));
    const seen = w.standins.cloud.log.slice(from).filter((e) => e.path === '/v2/reports');
    expect(seen.filter((e) => e.method === 'GET').map((e) => e.query.offset)).toEqual(['25', '50', '75']);
    expect(seen.filter((e) => e.method === 'OPTIONS').length).toBeLessThanOrEqual(3);
    expect(seen.every((e) => e.method === 'GET' || e.method === 'OPTIONS')).toBe(true);
    expect(await t.clickOn('.reports-dark-table .p-paginator-first')).toBe(true);
    expect(await until(pageReport, (p) => p === '1–25 of 150', 10_000)).toBe('1–25 of 150');
  });

  test('"  ada " typed fast sends one request, searching "ada"', async () => {
    await rowsSettled();
    await requestsQuiet();
    const sent = listRequests();
    await w.app.session.type(SEARCH, '  ada ');
    expect(await until(() => t.texts(ROW_NAMES), (names) => names.length > 0 && names.every((n) => n === 'Adam Smith'), 15_000)).toContain('Adam Smith');
    // A grace period for any late request: none may follow.
    await new Promise((r) => setTimeout(r, 1500));
    expect(sent().map((e) => e.query.search)).toEqual(['ada']);
    await search('');
    await until(pageReport, (p) => p === '1–25 of 150', 10_000);
  });

  test('a row opens the report with "reportId" in the address; closing removes it; "reportId=abc" opens nothing', async () => {
    await rowsSettled();
    expect(await t.clickOn('.reports-dark-table tbody tr td:nth-child(2)')).toBe(true);
    const opened = await until(t.path, (p) => /[?&]reportId=\d+/.test(p), 10_000);
    const id = /reportId=(\d+)/.exec(opened)?.[1];
    expect(opened).toMatch(/^\/reports\?reportId=\d+$/);
    expect(await t.shows(`Report R-${id} Details`, 20_000)).toContain(`Report R-${id} Details`);
    expect(await t.clickOn('.report-details-dialog button[aria-label="Go back"]')).toBe(true);
    expect(await until(t.path, (p) => p === '/reports', 10_000)).toBe('/reports');
    expect(await until(() => t.exec<boolean>("return !document.querySelector('.report-details-dialog');"), (gone) => gone, 10_000)).toBe(true);

    const from = w.standins.cloud.log.length;
    await t.go('/reports?reportId=abc');
    await rowsSettled();
    await new Promise((r) => setTimeout(r, 1000));
    expect(await t.exec<boolean>("return !!document.querySelector('.report-details-dialog');")).toBe(false);
    expect(w.standins.cloud.log.slice(from).filter((e) => e.path.includes('/data-analysis/report/'))).toEqual([]);
    expect(await t.path()).toBe('/reports?reportId=abc');
  });

  test('Send to Patient: a warning without an e-mail on file, else the address it went to', async () => {
    const sendFirstRow = async (name: string) => {
      await search(name);
      expect(await until(() => t.texts(ROW_NAMES), (names) => names.length > 0 && names.every((n) => n.includes(name)), 15_000)).not.toEqual([]);
      expect(await t.clickOn('.reports-dark-table button[aria-label^="Options for report"]')).toBe(true);
      expect(await t.menuItem('Send to Patient')).toBe(true);
    };
    await sendFirstRow('Colin');
    const warning = 'This patient has no email on file. Open the report to send it to a custom address.';
    expect(await until(t.toasts, (list) => list.some((x) => x.includes(warning)), 15_000)).toContainEqual(expect.stringContaining(warning));

    await sendFirstRow('Adam');
    const sent = 'Report sent to adam.smith@mail.test';
    expect(await until(t.toasts, (list) => list.some((x) => x.includes(sent)), 15_000)).toContainEqual(expect.stringContaining(sent));
    expect(w.standins.cloud.store.collection('outbox').filter()).toEqual([expect.objectContaining({ recipientType: 'patient', to: 'adam.smith@mail.test' })]);
  });

  test('Send to Clinician: the address box has the focus as the dialog opens; typing and Enter send it', async () => {
    await search('Adam');
    expect(await until(() => t.texts(ROW_NAMES), (names) => names.length > 0 && names.every((n) => n.includes('Adam')), 15_000)).not.toEqual([]);
    expect(await t.clickOn('.reports-dark-table button[aria-label^="Options for report"]')).toBe(true);
    expect(await t.menuItem('Send to Clinician')).toBe(true);
    const focused = () => t.exec<string>('return document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.tagName ?? "";');
    expect(await until(focused, (label) => label === 'Clinician email', 10_000)).toBe('Clinician email');
    await w.app.session.keys('dr.ray@clinic.test\uE007');
    const sent = 'Report sent to dr.ray@clinic.test';
    expect(await until(t.toasts, (list) => list.some((x) => x.includes(sent)), 15_000)).toContainEqual(expect.stringContaining(sent));
    expect(w.standins.cloud.store.collection('outbox').filter()).toContainEqual(expect.objectContaining({ recipientType: 'clinician', to: 'dr.ray@clinic.test' }));
  });
});
