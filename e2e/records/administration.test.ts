// Clinic administration in the real window: dashboard, billing, support, organization and
// settings, signed in as the owner, the admin and a member of two clinics in turn. One program
// runs the whole file; outside links go to the test desktop's recorder.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { LogEntry, Seed } from '../../standins/cloud/server.mjs';
import { clinicSeed } from '../../standins/cloud/seeds/clinics.mjs';
import { pageTools } from '../acquisition/pageTools';
import { lookupAccount, passwordWorks } from '../frame/identityAccounts';
import { settled, signOutThroughMenu, splashGone, storedSession } from '../frame/page';
import { storeSignedInSession } from '../lib/signedIn';
import { startStandins, type Standins } from '../lib/standins';
import { launchVelmora, processGone, removeDirs, until, waitForPage, type Velmora } from '../lib/velmora';
import { byText } from '../lib/webdriver';
import { testDesktop, type TestDesktop } from '../plugins/desktop';
import { programPath } from '../plugins/session';

const program = programPath();
const NOW = Date.now();
const MINUTE = 60_000;
const DAY = 86_400_000;
// India has no daylight saving time: local midnight is always 18:30 UTC of the day before.
const TZ = 'Asia/Kolkata';
const OFFSET_MINUTES = 330;

const ANN = { id: 1, email: 'ann@clinic.test', full_name: 'Ann Lee', system_role: 'user' };
const BEN = { id: 2, email: 'ben@clinic.test', full_name: 'Ben Ortiz', system_role: 'user' };
const CARA = { id: 3, email: 'cara@clinic.test', full_name: 'Cara Jones', system_role: 'user' };
const EVE = { id: 5, email: 'eve@clinic.test', full_name: 'Eve Stone', system_role: 'user', active: true, password_reset_required: false };
const RIVERSIDE = { id: 1, name: 'Riverside Clinic' };
const HILLCREST = { id: 2, name: 'Hillcrest Clinic' };
const LAKESIDE = { id: 3, name: 'Lakeside Clinic' };
const SPARE = { id: 5, name: 'Spare Clinic' };

/** Local (India) midnight of this week's Sunday and the end of today, as UTC instants. */
function thisWeek(now: number): { from: number; to: number } {
  const local = now + OFFSET_MINUTES * MINUTE;
  const today = Math.floor(local / DAY) * DAY;
  const weekday = new Date(today).getUTCDay();
  return { from: today - weekday * DAY - OFFSET_MINUTES * MINUTE, to: today + DAY - 1 - OFFSET_MINUTES * MINUTE };
}
const WEEK = thisWeek(NOW);

/** Lakeside's scans: two this week, one just before it (longer, lower, the same first patient). */
function lakesideScan(id: number, patientId: number, at: number, score: number, duration: number) {
  const time = new Date(at).toISOString();
  return { id, organizationId: LAKESIDE.id, patientId, user_id: ANN.id, created_at: time, start_time: time, duration, device_name: 'VYQ Now 07', device_model: 'Now', mode: 'now', rmssd: 40, sdnn: 50, pulse_avg: 70, pulse_min: 62, pulse_max: 82, aiInsights: { vyqScore: score, summary: 'Seeded.' } };
}

function seed(): Seed {
  const base = clinicSeed({ now: NOW }) as Seed;
  const dob = '1980-04-02T00:00:00.000Z';
  return {
    ...base,
    users: [...base.users, EVE],
    organizations: [...base.organizations, LAKESIDE, SPARE],
    memberships: [
      ...base.memberships,
      { userId: BEN.id, organizationId: HILLCREST.id, role: 'member' },
      { userId: EVE.id, organizationId: RIVERSIDE.id, role: 'member' },
      { userId: ANN.id, organizationId: LAKESIDE.id, role: 'owner' },
      { userId: ANN.id, organizationId: SPARE.id, role: 'owner' },
    ],
    patients: [
      ...base.patients,
      { id: 60, organizationId: LAKESIDE.id, first_name: 'Lia', last_name: 'Moss', dob, gender: 'F', created_at: new Date(NOW - 90 * DAY).toISOString() },
      { id: 61, organizationId: LAKESIDE.id, first_name: 'Max', last_name: 'Reed', dob, gender: 'M', created_at: new Date(NOW - 90 * DAY).toISOString() },
    ],
    sessions: [
      ...base.sessions,
      lakesideScan(900, 60, NOW - 2 * MINUTE, 80, 90),
      lakesideScan(901, 61, NOW - 3 * MINUTE, 60, 90),
      lakesideScan(902, 60, WEEK.from - 60 * MINUTE, 50, 300),
    ],
  };
}

let standins: Standins;
let desktop: TestDesktop;
let app: Velmora;
const { text, path, shows, press, pick, go } = pageTools(() => app);

beforeAll(async () => {
  if (!program) return;
  standins = await startStandins({ seed: seed() });
  desktop = await testDesktop(program, standins.settings);
  const env = Object.fromEntries(Object.entries(desktop.env).filter((e): e is [string, string] => typeof e[1] === 'string'));
  app = await launchVelmora({ display: env.DISPLAY, settings: standins.settings, env: { ...env, LANG: 'en_US.UTF-8', TZ } });
  await waitForPage(app);
  await until(path, (p) => p === '/auth/login', 30_000);
}, 180_000);

afterAll(async () => {
  await app?.quit();
  if (app) removeDirs(app.dirs);
  await desktop?.remove();
  await standins?.stop();
});

let signedIn = false;
/** Signs out whoever is signed in, then opens `route` as `user` in `organization`. */
async function openAs(user: Record<string, unknown>, organization: { id: number; name: string }, role: string, route: string, password?: string): Promise<void> {
  if (signedIn) {
    // A toast or a closing dialog may still cover the user menu for a moment.
    await dismissToasts();
    const deadline = Date.now() + 20_000;
    for (;;) {
      try {
        await signOutThroughMenu(app.session);
        break;
      } catch (error) {
        if (Date.now() > deadline) throw error;
        await app.session.execute(`document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));`);
        await new Promise((r) => setTimeout(r, 500));
      }
    }
    expect(await until(path, (p) => p.startsWith('/auth/'), 20_000)).toMatch(/^\/auth\//);
  }
  await storeSignedInSession(app, standins, { email: String(user.email), password, user, organization: { ...organization, role } });
  signedIn = true;
  try {
    await app.session.navigate(`app://localhost${route}`);
    await waitForPage(app);
    await splashGone(app, 60_000);
    await watchToasts();
  } catch (error) {
    // Say whether the program is still there: a web process lost under load looks the same.
    throw new Error(`${route} did not open as ${String(user.email)} (program ${processGone(app.pid) ? 'gone' : 'running'}): ${String(error)}`);
  }
  // A restored session's first identity state can take a while on a loaded machine.
  expect(await until(path, (p) => p.startsWith(route), 60_000)).toMatch(new RegExp(`^${route.replace(/[?]/g, '\\?')}`));
}

/** Notes every toast the page shows from now on, so that a short one is not missed on a slow machine. */
const watchToasts = () =>
  app.session.execute(
    `if (window.__toastsSeen) return;
     window.__toastsSeen = [];
     new MutationObserver(() => document.querySelectorAll('.toast-card').forEach((t) => {
       const text = t.innerText.replace(/\\s+/g, ' ').trim();
       if (text && !window.__toastsSeen.includes(text)) window.__toastsSeen.push(text);
     })).observe(document.body, { childList: true, subtree: true, characterData: true });`,
  );
/** The toasts noted since the last dismissal, and those on screen (a new document has no notes yet). */
const toastsSeen = () =>
  app.session.execute<string[]>(
    `const shown = [...document.querySelectorAll('.toast-card')].map((t) => t.innerText.replace(/\\s+/g, ' ').trim());
     return [...new Set([...(window.__toastsSeen ?? []), ...shown])];`,
  );
const toastShows = async (wanted: string, ms = 15_000) => (await until(toastsSeen, (list) => list.some((t) => t.includes(wanted)), ms)).find((t) => t.includes(wanted));
/** Closes the toasts on screen and forgets the ones noted. */
const dismissToasts = () => app.session.execute(`document.querySelectorAll('.toast-card-dismiss').forEach((b) => b.click()); if (window.__toastsSeen) window.__toastsSeen.length = 0;`);
const logged = (method: string, route: string) => standins.cloud.log.filter((e: LogEntry) => e.method === method && e.path === route);
const exists = (css: string) => app.session.execute<boolean>('return !!document.querySelector(arguments[0]);', [css]);
/** Clicks the button labelled `label` inside the first `rows` element whose text holds `rowText`. */
const pressIn = (rows: string, rowText: string, label: string) =>
  app.session.execute<boolean>(
    `const [rows, rowText, label] = arguments;
     const row = [...document.querySelectorAll(rows)].find((r) => r.textContent.includes(rowText));
     const button = row && [...row.querySelectorAll('button')].find((b) => b.textContent.trim() === label && !b.disabled);
     button?.click();
     return Boolean(button);`,
    [rows, rowText, label],
  );
/** Answers the open confirmation dialog with "Yes". */
const confirmYes = async () => expect(await until(() => pressIn('[role="dialog"], [role="alertdialog"]', '', 'Yes'), (ok) => ok, 10_000)).toBe(true);

describe.skipIf(!program)('clinic administration in the window', () => {
  test('dashboard: "This Week" asks once for Sunday to tonight; tiles, arrows and colours; the latest request wins; a failure keeps the cards', async () => {
    await openAs(ANN, LAKESIDE, 'owner', '/dashboard');
    expect(await shows('Avg scan length', 60_000)).toContain('Avg scan length');
    const overviews = () => logged('GET', '/v2/dashboard/overview');
    // Opening asked once, for today.
    const before = overviews().length;
    expect(before).toBe(1);
    expect(overviews()[0].query.from).toBe(new Date(WEEK.to + 1 - DAY).toISOString());

    expect(await press('This Week')).toBe(true);
    expect(await until(async () => overviews().length, (n) => n > before, 15_000)).toBe(before + 1);
    const week = overviews().at(-1)!;
    expect(week.query).toEqual({
      organizationId: String(LAKESIDE.id),
      from: new Date(WEEK.from).toISOString(),
      to: new Date(WEEK.to).toISOString(),
      tzOffsetMinutes: String(OFFSET_MINUTES),
    });

    const tiles = () =>
      app.session.execute<{ label: string; value: string; change: string; tone: string; color: string }[]>(
        `return [...document.querySelectorAll('[data-testid="headline-tile"]')].map((t) => {
           const change = t.querySelector('[data-tone]');
           return { label: t.getAttribute('aria-label'), value: t.querySelector('.dash-tile-value').textContent,
             change: change.textContent, tone: change.dataset.tone, color: getComputedStyle(change).color };
         });`,
      );
    const GREEN = 'rgb(37, 165, 106)';
    const GREY = 'rgb(147, 163, 188)';
    const wanted = [
      { label: 'Scans', value: '2', change: '▲ 100%', tone: 'good', color: GREEN },
      { label: 'Patients seen', value: '2', change: '▲ 100%', tone: 'good', color: GREEN },
      { label: 'Avg VYQ score', value: '70', change: '▲ 40%', tone: 'good', color: GREEN },
      // Shorter scans are the better way round.
      { label: 'Avg scan length', value: '1:30', change: '▼ 70%', tone: 'good', color: GREEN },
      { label: 'Clinicians', value: '1', change: '— 0%', tone: 'flat', color: GREY },
      { label: 'Returning patients', value: '50%', change: 'no prior data', tone: 'none', color: GREY },
    ];
    expect(await until(tiles, (t) => JSON.stringify(t) === JSON.stringify(wanted), 15_000)).toEqual(wanted);
    expect(await text()).toContain(' · 2 scans');
    // Every period asked exactly once.
    await new Promise((r) => setTimeout(r, 1500));
    expect(overviews().length).toBe(before + 1);

    // "This Month" is held back; "This Week" again answers first. A scan lands in between, so the
    // late answer would count more: the page must keep the second answer's 2.
    standins.cloud.faults.add({ method: 'GET', path: '/v2/dashboard/overview', delayMs: 8000, times: 1 });
    expect(await press('This Month')).toBe(true);
    expect(await until(async () => overviews().length, (n) => n > before + 1, 15_000)).toBe(before + 2);
    expect(await press('This Week')).toBe(true);
    expect(await until(async () => overviews().length, (n) => n >= before + 3, 15_000)).toBe(before + 3);
    const [month, again] = overviews().slice(before + 1);
    expect(month.fault).toBe('delay');
    expect(again.query.from).toBe(new Date(WEEK.from).toISOString());
    expect(await until(async () => again.status, (s) => s !== undefined, 15_000)).toBe(200);
    standins.cloud.store.collection('sessions').insert(lakesideScan(903, 61, NOW - MINUTE, 90, 90));
    const scansShown = async () => Number(/ · (\d+) scans/.exec(await text())?.[1] ?? -1);
    expect(await until(scansShown, (n) => n === 2, 15_000)).toBe(2);
    expect(await until(async () => month.status, (s) => s !== undefined, 20_000)).toBe(200);
    // Watched for a while after the late answer arrived: it never replaces the shown one.
    expect(await until(scansShown, (n) => n !== 2, 2000)).toBe(2);
    expect(await app.session.execute('return [...document.querySelectorAll("button[aria-pressed=true]")].map((b) => b.textContent.trim());')).toEqual(['This Week']);

    // A later failure: the red box above the cards, which stay as they were.
    standins.cloud.faults.add({ method: 'GET', path: '/v2/dashboard/overview', status: 500, body: { message: 'Dashboard store is resting' }, times: 1 });
    expect(await press('Refresh')).toBe(true);
    expect(await shows('Dashboard store is resting', 15_000)).toContain('Dashboard store is resting');
    const order = await app.session.execute<{ error: boolean; tilesBelow: boolean }>(
      `const error = document.querySelector('.dash-error');
       const tile = document.querySelector('[data-testid="headline-tile"]');
       return { error: !!error, tilesBelow: !!(error && tile && (error.compareDocumentPosition(tile) & Node.DOCUMENT_POSITION_FOLLOWING)) };`,
    );
    expect(order).toEqual({ error: true, tilesBelow: true });
    expect((await tiles()).map((t) => t.value)).toEqual(['2', '2', '70', '1:30', '1', '50%']);
  }, 240_000);

  test('billing: the owner orders 3 from the desktop and the browser gets the checkout; "Update order", then "Cancel"; a member has no ordering bar', async () => {
    await openAs(ANN, RIVERSIDE, 'owner', '/billing');
    expect(await shows('JQX600-0232847', 60_000)).toContain('JQX600-0232847');
    expect(await until(() => exists('[data-testid="order-bar"]'), (v) => v, 15_000)).toBe(true);
    const quantity = () => app.session.execute<string>('return document.querySelector(\'output[aria-label="Quantity"]\').textContent;');
    await app.session.click('button[aria-label="One more device"]');
    await app.session.click('button[aria-label="One more device"]');
    expect(await quantity()).toBe('3');
    const openedBefore = desktop.opened().length;
    expect(await press('Order')).toBe(true);

    expect(await until(async () => logged('POST', '/v2/billing/clinic/device-orders').length, (n) => n > 0, 15_000)).toBe(1);
    expect(logged('POST', '/v2/billing/clinic/device-orders')[0].body).toEqual({ organizationId: RIVERSIDE.id, quantity: 3, from: 'desktop' });
    const checkout = standins.cloud.store.collection<{ key: string }>('checkouts').filter().at(-1)!;
    const opened = await until(async () => desktop.opened().slice(openedBefore), (list) => list.length > 0, 15_000);
    expect(opened).toEqual([`${standins.cloud.url}/checkout/${checkout.key}`]);

    // Three units wait for payment: the stepper follows them and the button offers an update.
    expect(await shows('3 units awaiting payment', 15_000)).toContain('3 units awaiting payment');
    expect(await until(quantity, (q) => q === '3', 5000)).toBe('3');
    expect(await shows('Update order', 5000)).toContain('Update order');

    expect(await pressIn('[data-testid="awaiting-box"]', 'awaiting payment', 'Cancel')).toBe(true);
    expect(await toastShows('Order cancelled.')).toContain('Order cancelled.');
    expect(await until(() => exists('[data-testid="awaiting-box"]'), (v) => !v, 15_000)).toBe(false);
    const barButtons = () => app.session.execute<string[]>('return [...document.querySelectorAll("[data-testid=order-bar] button")].map((b) => b.textContent.trim()).filter(Boolean);');
    expect(await until(barButtons, (b) => b.join() === 'Order', 10_000)).toEqual(['Order']);
    // One more order, left open: the account deletion below meets it.
    expect(await press('Order')).toBe(true);
    expect(await until(async () => logged('POST', '/v2/billing/clinic/device-orders').length, (n) => n === 2, 15_000)).toBe(2);
    expect(await shows('units awaiting payment', 15_000)).toContain('Update order');
    await dismissToasts();

    // A member sees devices and charges, never the ordering bar or the cancel box.
    await openAs(BEN, RIVERSIDE, 'member', '/billing');
    expect(await shows('JQX600-0232847', 60_000)).toContain('JQX600-0232847');
    expect(await shows('INV-0001', 15_000)).toContain('INV-0001');
    expect(await exists('[data-testid="order-bar"]')).toBe(false);
    expect(await exists('[data-testid="awaiting-box"]')).toBe(false);
  }, 240_000);

  test('support: a request gets the stand-in\'s number and is listed under "Open"; after a reply and the team\'s answer the queue notice is gone', async () => {
    await openAs(ANN, RIVERSIDE, 'owner', '/contact');
    expect(await shows('We\'re Here to Help', 60_000)).toContain('We\'re Here to Help');
    await app.session.type('#subject', 'Battery drains overnight');
    expect(await pick('category', 'Technical Issue')).toBe(true);
    await app.session.type('#message', 'The sensor is empty every morning.');
    expect(await press('Send')).toBe(true);
    expect(await shows('Request Sent!', 15_000)).toContain('Request Sent!');
    const created = standins.cloud.store.collection<{ ticketNumber: string; subject: string; category: string }>('supportTickets').filter().at(-1)!;
    expect(created).toMatchObject({ subject: 'Battery drains overnight', category: 'Technical Issue' });
    expect(await app.session.execute('return document.querySelector(\'[data-testid="ticket-number"]\').textContent;')).toBe(created.ticketNumber);

    expect(await press('View My Tickets')).toBe(true);
    expect(await shows('Battery drains overnight', 15_000)).toContain('Battery drains overnight');
    const openTab = await app.session.execute<string>(`return [...document.querySelectorAll('[role=tab]')].find((t) => t.getAttribute('aria-selected') === 'true').textContent;`);
    expect(openTab).toMatch(/^Open/);
    await app.session.execute(`[...document.querySelectorAll('.support-entry')].find((b) => b.textContent.includes('Battery drains overnight')).click();`);
    const QUEUE = 'Your request is in our queue.';
    expect(await shows(QUEUE, 15_000)).toContain(QUEUE);

    await app.session.type('textarea[aria-label="Reply"]', 'It started after the update.');
    expect(await press('Submit reply')).toBe(true);
    expect(await shows('It started after the update.', 15_000)).toContain('Your reply is added');
    expect(await text()).toContain(QUEUE);

    const hook = await fetch(`${standins.cloud.url}/__hooks/support-tickets/${created.ticketNumber}/answer`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ body: 'Please charge it with the cable it came with.' }),
    });
    expect(hook.status).toBe(200);
    await pressIn('.support-ticket', created.ticketNumber, 'Refresh');
    expect(await shows('Please charge it with the cable it came with.', 15_000)).toContain('Support team');
    expect(await text()).not.toContain(QUEUE);
  }, 240_000);

  test('organization: the owner invites without mail, cancels, changes a role, removes; the admin cannot touch the address', async () => {
    await openAs(ANN, RIVERSIDE, 'owner', '/organization');
    const memberRows = '[data-testid="member-row"]';
    expect(await shows('Eve Stone', 60_000)).toContain('Eve Stone');

    standins.cloud.store.seed({ config: [{ id: 1, inviteEmailSent: false }] });
    expect(await press('Add Member')).toBe(true);
    await app.session.type('#invite-name', 'Nia Cole');
    await app.session.type('#invite-email', 'nia@clinic.test');
    expect(await press('Invite')).toBe(true);
    expect(await toastShows('The invitation was created but the email could not be sent. Cancel it and invite again.')).toBeTruthy();
    expect(await until(() => exists('.p-dialog'), (open) => !open, 10_000)).toBe(false);
    await app.session.execute(`[...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.trim() === 'Pending Invitations').click();`);
    expect(await shows('nia@clinic.test', 15_000)).toContain('nia@clinic.test');
    const invitation = standins.cloud.store.collection<{ email: string; status: string }>('invitations').find((i) => i.email === 'nia@clinic.test');
    expect(invitation?.status).toBe('pending');

    expect(await pressIn('[data-testid="invitation-row"]', 'nia@clinic.test', 'Cancel')).toBe(true);
    expect(await shows('Cancel invitation for nia@clinic.test?', 10_000)).toContain('Confirm Cancel Invitation');
    await confirmYes();
    expect(await toastShows('Invitation canceled.')).toBeTruthy();
    expect(await until(() => exists('[data-testid="invitation-row"]'), (v) => !v, 10_000)).toBe(false);

    await app.session.execute(`[...document.querySelectorAll('[role=tab]')].find((t) => t.textContent.trim() === 'Members').click();`);
    expect(await shows('Ben Ortiz', 15_000)).toContain('Ben Ortiz');
    // Ben's role drop-down: "Admin".
    await app.session.execute(`document.querySelector('[aria-label="Role of Ben Ortiz"]').closest('.p-dropdown').click();`);
    expect(await until(() => app.session.execute<boolean>(`const o = [...document.querySelectorAll('li[role=option]')].find((li) => li.textContent.trim() === 'Admin'); o?.click(); return !!o;`), (ok) => ok, 10_000)).toBe(true);
    expect(await toastShows('Member role updated.')).toBeTruthy();
    const membership = (userId: number, organizationId: number) => standins.cloud.store.collection<{ userId: number; organizationId: number; role: string }>('memberships').find((m) => m.userId === userId && m.organizationId === organizationId);
    expect(membership(BEN.id, RIVERSIDE.id)?.role).toBe('admin');
    // Back to member for the member's part below.
    await app.session.execute(`document.querySelector('[aria-label="Role of Ben Ortiz"]').closest('.p-dropdown').click();`);
    await until(() => app.session.execute<boolean>(`const o = [...document.querySelectorAll('li[role=option]')].find((li) => li.textContent.trim() === 'Member'); o?.click(); return !!o;`), (ok) => ok, 10_000);
    expect(await until(async () => membership(BEN.id, RIVERSIDE.id)?.role, (r) => r === 'member', 10_000)).toBe('member');

    // The owner's own row offers neither.
    expect(await pressIn(memberRows, 'Ann Lee', 'Remove')).toBe(false);
    expect(await pressIn(memberRows, 'Eve Stone', 'Remove')).toBe(true);
    expect(await shows('Remove Eve Stone from Riverside Clinic?', 10_000)).toContain('Confirm Member Removal');
    await confirmYes();
    expect(await toastShows('Member removed.')).toBeTruthy();
    expect(await until(async () => (await text()).includes('Eve Stone'), (v) => !v, 15_000)).toBe(false);
    expect(membership(EVE.id, RIVERSIDE.id)).toBeUndefined();
    await dismissToasts();

    // The admin may rename, not move the clinic, and leaves rather than deletes.
    await openAs(CARA, RIVERSIDE, 'admin', '/organization');
    expect(await shows('Danger Zone', 60_000)).toContain('Leave Organization');
    const edits = await app.session.execute<number>(`return [...document.querySelectorAll('button')].filter((b) => b.textContent.trim() === 'Edit').length;`);
    expect(edits).toBe(1);
    expect(await text()).not.toContain('Delete Organization');
  }, 300_000);

  test('organization: a member\'s list loads past the 403 with one membership read at most; leaving lands in the other clinic; the owner deletes one', async () => {
    const startReads = logged('GET', '/api/user/organizations').length;
    await openAs(BEN, RIVERSIDE, 'member', '/dashboard');
    expect(await shows('Dashboard', 60_000)).toContain('Dashboard');
    // The layout's own start-up reading of the memberships ends first: it is not the page's.
    await until(async () => logged('GET', '/api/user/organizations').slice(startReads), (reads) => reads.length > 0 && reads.every((e) => e.status !== undefined), 15_000);
    await new Promise((r) => setTimeout(r, 1000));
    const readsBefore = logged('GET', '/api/user/organizations').length;
    const firstLogIndex = standins.cloud.log.length;
    await dismissToasts();
    await go('/organization');
    expect(await shows('Ann Lee', 30_000)).toContain('Ben Ortiz');
    await new Promise((r) => setTimeout(r, 3000));
    const since = standins.cloud.log.slice(firstLogIndex);
    expect(since.filter((e) => e.method === 'GET' && e.path === '/api/user/admin/org/users').map((e) => e.status)).toEqual([403]);
    expect(since.filter((e) => e.method === 'GET' && e.path === `/api/organization/${RIVERSIDE.id}/members`).map((e) => e.status)).toEqual([200]);
    expect(logged('GET', '/api/user/organizations').length - readsBefore).toBeLessThanOrEqual(1);
    expect(await toastsSeen()).toEqual([]);
    expect(await path()).toBe('/organization');

    await dismissToasts();
    expect(await press('Leave Organization')).toBe(true);
    expect(await shows('Leave Riverside Clinic? You will lose access to this organization.', 10_000)).toContain('Confirm Leave');
    await confirmYes();
    expect(await until(path, (p) => p === '/dashboard', 20_000)).toBe('/dashboard');
    expect((await storedSession(app, (s) => s.organizationId === HILLCREST.id)).organizationId).toBe(HILLCREST.id);
    // The success toast and nothing from the access check.
    expect(await toastsSeen()).toEqual([expect.stringContaining('You left the organization.')]);
    await dismissToasts();

    await openAs(ANN, SPARE, 'owner', '/organization');
    expect(await shows('Delete Organization', 60_000)).toContain('Spare Clinic');
    await dismissToasts();
    expect(await press('Delete Organization')).toBe(true);
    expect(await shows('Delete Spare Clinic? This action cannot be undone.', 10_000)).toContain('Confirm Delete');
    await confirmYes();
    expect(await until(path, (p) => p === '/dashboard', 20_000)).toBe('/dashboard');
    // The first of the two left by name.
    expect((await storedSession(app, (s) => s.organizationId !== SPARE.id)).organizationId).toBe(LAKESIDE.id);
    expect(await toastsSeen()).toEqual([expect.stringContaining('Organization deleted.')]);
    expect(standins.cloud.store.collection('organizations').get(SPARE.id)).toBeUndefined();
    await dismissToasts();
  }, 300_000);

  test('settings: the password change checks the current one at the emulator; an open order blocks deletion until billing cancels it; the account is then deactivated', async () => {
    await openAs(ANN, RIVERSIDE, 'owner', '/settings');
    expect(await shows('Change Password', 60_000)).toContain('Change Password');
    await app.session.click({ using: 'xpath', value: `//a[contains(@class,'menu-row')][normalize-space(.)='Change Password']` });
    expect(await shows('Account Security', 15_000)).toContain(ANN.email);
    await app.session.type('#password-current', 'Not-the-password-9');
    await app.session.type('#password-new', 'Fresh-pass-2');
    await app.session.type('#password-confirm', 'Fresh-pass-2');
    expect(await press('Update Password')).toBe(true);
    expect(await shows('Your current password is incorrect. Please try again.', 20_000)).toContain('Your current password is incorrect. Please try again.');
    expect(await passwordWorks(standins.identity!, ANN.email, 'Secret-pass-1')).toBe(true);
    await app.session.clearByKeys('#password-current');
    expect(await app.session.execute('return document.querySelector("#password-current").value;')).toBe('');
    await app.session.type('#password-current', 'Secret-pass-1');
    expect(await press('Update Password')).toBe(true);
    expect(await toastShows('Your password has been updated.', 20_000)).toBeTruthy();
    expect(await until(path, (p) => p === '/settings', 10_000)).toBe('/settings');
    expect(await passwordWorks(standins.identity!, ANN.email, 'Fresh-pass-2')).toBe(true);
    expect(await passwordWorks(standins.identity!, ANN.email, 'Secret-pass-1')).toBe(false);
    await dismissToasts();

    const deleteAccount = async () => {
      await go('/settings');
      // Going back from the password page may have loaded a new document.
      await watchToasts();
      expect(await shows('Delete Account', 15_000)).toContain('Delete Account');
      await app.session.execute(`[...document.querySelectorAll('button, a, [role=button]')].filter((b) => b.textContent.trim() === 'Delete Account').at(-1).click();`);
      await app.session.type('#delete-confirm', ' delete ');
      expect(await until(() => app.session.execute<boolean>(`const b = [...document.querySelectorAll('.p-dialog button')].find((x) => x.textContent.trim() === 'Delete'); return !!b && !b.disabled;`), (ok) => ok, 10_000)).toBe(true);
      await app.session.execute(`[...document.querySelectorAll('.p-dialog button')].find((x) => x.textContent.trim() === 'Delete').click();`);
    };
    await deleteAccount();
    expect(await shows('Settle billing before deleting your account', 15_000)).toContain('Riverside Clinic — pay or cancel its device order');
    await app.session.execute(`[...document.querySelectorAll('.p-dialog a, .p-dialog button')].find((x) => x.textContent.trim() === 'Open Billing').click();`);
    expect(await until(path, (p) => p === '/billing', 15_000)).toBe('/billing');
    expect(await until(() => pressIn('[data-testid="awaiting-box"]', 'awaiting payment', 'Cancel'), (ok) => ok, 30_000)).toBe(true);
    expect(await toastShows('Order cancelled.')).toBeTruthy();
    await dismissToasts();

    await deleteAccount();
    expect(await until(path, (p) => p === '/auth/login', 20_000)).toBe('/auth/login');
    expect(standins.cloud.store.collection<{ active: boolean }>('users').get(ANN.id)?.active).toBe(false);
    signedIn = false;

    // Signing in again: the identity provider accepts the password, the service refuses the account.
    const account = await lookupAccount(standins.identity!, ANN.email);
    await standins.identity!.updateAccount(String(account?.localId), { emailVerified: true });
    await splashGone(app, 30_000);
    await app.session.clickText('Continue with email');
    await app.session.type('input[placeholder="Enter your email"]', ANN.email);
    await app.session.type('input[placeholder="Enter your password"]', 'Fresh-pass-2');
    // The e-mail page slides in over the sign-in page: a click on the way is refused.
    const signIn = byText('Sign In', 'button');
    await settled(app, signIn);
    await app.session.click(signIn);
    expect(await shows('Account has been deactivated', 30_000)).toContain('Account has been deactivated');
    expect(await path()).toMatch(/^\/auth\//);
  }, 300_000);
});
