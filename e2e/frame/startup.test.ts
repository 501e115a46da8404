// The root layout in the real window: the start-up layer and its health probe, and the
// first identity state moving the user between the sign-in pages and the start page.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { storeSignedInSession } from '../lib/signedIn';
import { startStandins, type Standins } from '../lib/standins';
import { launchVelmora, removeDirs, until, waitForPage, type Velmora } from '../lib/velmora';
import { childrenShown, pageUntil, path, splashState, type SplashState } from './page';

let display: PrivateDisplay;
let standins: Standins;
beforeAll(async () => {
  [display, standins] = await Promise.all([startDisplay(), startStandins()]);
});
afterAll(async () => {
  await standins?.stop();
  await display?.stop();
});

const probes = () => standins.cloud.log.filter((e) => e.path === '/v2/health' && e.method === 'GET');

async function withApp(run: (app: Velmora) => Promise<void>, dirs?: Velmora['dirs']): Promise<void> {
  const app = await launchVelmora({ display: display.display, settings: standins.settings, dirs });
  try {
    await waitForPage(app);
    await run(app);
  } finally {
    await app.quit();
    if (!dirs) removeDirs(app.dirs);
  }
}

describe('start-up layer', () => {
  test('probes only once the gauge has counted to 100, then leaves; the root gets "bg-main"', async () => {
    standins.cloud.log.length = 0;
    await withApp(async (app) => {
      const gone = await pageUntil<SplashState>(app, splashState, (s) => !s.present, 20_000);
      expect(gone).toMatchObject({ present: false, bgMain: true });
      const origin = await app.session.execute<number>('return performance.timeOrigin');
      const first = probes()[0];
      expect(first).toBeDefined();
      // 95 steps of 30 ms from the page's start: never before 2.8 s.
      expect(first.at - origin).toBeGreaterThanOrEqual(2800);
      expect(first.hasAuthorization).toBe(false);
    });
  });

  test('a 503 shows the error view and is not retried; Retry under a delay reads "Retrying..."', async () => {
    standins.cloud.log.length = 0;
    standins.cloud.faults.add({ method: 'GET', path: '/v2/health', status: 503, body: { message: 'down' } });
    try {
      await withApp(async (app) => {
        const failed = await pageUntil<SplashState>(app, splashState, (s) => s.status === 'error');
        expect(failed.heading).toBe("Couldn't establish connection with the server");
        expect(failed.retry).toEqual({ text: 'Retry', disabled: false });
        const count = probes().length;
        expect(count).toBe(1);
        await new Promise((r) => setTimeout(r, 5000));
        expect(probes().length).toBe(count);

        standins.cloud.faults.clear();
        standins.cloud.faults.add({ method: 'GET', path: '/v2/health', delayMs: 2000, times: 1 });
        await app.session.click('#startup-splash .startup-retry');
        const retrying = await pageUntil<SplashState>(app, splashState, (s) => s.status === 'retrying', 1500);
        expect(retrying.retry).toEqual({ text: 'Retrying...', disabled: true });
        const left = await pageUntil<SplashState>(app, splashState, (s) => !s.present, 10_000);
        expect(left).toMatchObject({ present: false, bgMain: true });
        expect(probes().length).toBe(count + 1);
      });
    } finally {
      standins.cloud.faults.clear();
    }
  });
});

// A signed-in session as a restart finds it, for a user and clinic known to the API.
async function storeNewStaffSession(app: Velmora, standins: Standins): Promise<void> {
  const email = `staff-${Date.now()}@clinic.test`;
  const user = standins.cloud.store.collection('users').insert({ email, full_name: 'Clinic Staff', active: true, password_reset_required: false });
  const clinic = standins.cloud.store.collection('organizations').insert({ name: 'Riverside Clinic' });
  standins.cloud.store.collection('memberships').insert({ userId: user.id, organizationId: clinic.id, role: 'owner' });
  await storeSignedInSession(app, standins, {
    email,
    user: { id: user.id, email, full_name: 'Clinic Staff', password_reset_required: false },
    organization: { id: clinic.id, name: clinic.name, role: 'owner' },
  });
}

describe('first identity state', () => {
  test.each([
    ['/patients', '/auth/login'],
    ['/auth', '/auth'],
    // The invitation page itself sends a signed-out visitor to sign in (the link is kept).
    ['/join/abc', '/auth/login'],
  ])('signed out, %s ends on %s', async (start, end) => {
    await withApp(async (app) => {
      await app.session.navigate(`app://localhost${start}`);
      await childrenShown(app);
      // The first state is decided 500 ms after it arrives; give it ample time.
      const reached = await until(() => path(app), (p) => p === end, 5000);
      await new Promise((r) => setTimeout(r, 1500));
      expect([reached, await path(app)]).toEqual([end, end]);
    });
  });

  test('signed in, a restart on "/" goes to "/dashboard"', async () => {
    // An identity emulator of its own: no earlier window has talked to it.
    const own = await startStandins();
    const first = await launchVelmora({ display: display.display, settings: own.settings });
    const dirs = first.dirs;
    try {
      await waitForPage(first);
      // Written once the identity SDK has settled on "nobody", so it cannot clear the record.
      await until(() => path(first), (p) => p === '/auth/login', 10_000);
      await storeNewStaffSession(first, own);
    } finally {
      await first.quit();
    }
    const second = await launchVelmora({ display: display.display, settings: own.settings, dirs });
    try {
      await waitForPage(second);
      await second.session.navigate('app://localhost/');
      // The replaced document must not hold the identity SDK's start-up storage: the restored
      // session is confirmed at once, not after one of its requests times out (30 s).
      const reached = await until(() => path(second), (p) => p === '/dashboard', 10_000);
      expect(reached).toBe('/dashboard');
      // The signed-in frame accepts the restored session: it stays.
      await new Promise((r) => setTimeout(r, 1500));
      expect(await path(second)).toBe('/dashboard');
    } finally {
      await second.quit();
      removeDirs(dirs);
      await own.stop();
    }
  });
});
