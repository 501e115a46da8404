// One of the demo accounts, a member of the first clinic: its seed, its signed-in records, and a
// real window signed in as it with the built-in demo sensor connected.
import { clinicSeed } from '../../standins/cloud/seeds/clinics.mjs';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { storeSignedInSession, type SignedInAs } from '../lib/signedIn';
import { startStandins, type Standins } from '../lib/standins';
import { launchVelmora, removeDirs, until, waitForPage, type Velmora } from '../lib/velmora';
import { pageTools } from './pageTools';

/** The sensor the interface offers a demo account without any Bluetooth. */
export const DEMO_SENSOR = 'JQX600-Velmora';

const DEMO = { id: 70, email: 'demo@velmora.test', full_name: 'Demo Account', system_role: 'user', active: true, password_reset_required: false };

/** The clinic seed with the demo account in the first clinic. */
export function demoSeed() {
  const seed = clinicSeed({ now: Date.now() });
  seed.users.push(DEMO);
  seed.memberships.push({ userId: DEMO.id, organizationId: 1, role: 'member' });
  return seed;
}

export const demoSignedIn: SignedInAs = {
  email: DEMO.email,
  user: { id: DEMO.id, email: DEMO.email, full_name: DEMO.full_name, first_name: 'Demo', last_name: 'Account', system_role: 'user' },
  organization: { id: 1, name: 'Riverside Clinic', role: 'member' },
};

export interface DemoWindow {
  display: PrivateDisplay;
  standins: Standins;
  app: Velmora;
  /** Quits the program and stops what the window was started with. */
  stop(): Promise<void>;
}

/**
 * The real window signed in as the demo account, with no BlueZ on the bus, the built-in demo
 * sensor connected on "/devices" (the page it is left on); throws with the page's text when a
 * step does not happen.
 */
export async function startDemoWindow(): Promise<DemoWindow> {
  const display = await startDisplay();
  const standins = await startStandins({ seed: demoSeed() });
  const app = await launchVelmora({
    display: display.display,
    settings: standins.settings,
    env: { DBUS_SYSTEM_BUS_ADDRESS: 'unix:path=/nonexistent/velmora-no-bluez', LANG: 'en_US.UTF-8', TZ: 'UTC' },
  });
  const stop = async () => {
    await app.quit();
    removeDirs(app.dirs);
    await standins.stop();
    await display.stop();
  };
  try {
    const { path, shows, press } = pageTools(() => app);
    await waitForPage(app);
    await until(path, (p) => p === '/auth/login', 20_000);
    await storeSignedInSession(app, standins, demoSignedIn);
    await app.session.navigate('app://localhost/devices');
    const step = async (wanted: string, seen: Promise<string>) => {
      const text = await seen;
      if (!text.includes(wanted)) throw new Error(`the demo window never showed "${wanted}":\n${text}`);
    };
    await step(DEMO_SENSOR, shows(DEMO_SENSOR, 90_000));
    if (!(await until(() => press('Connect', DEMO_SENSOR), (ok) => ok, 10_000))) throw new Error('no Connect button for the demo sensor');
    await step('Disconnect', shows('Disconnect', 10_000));
  } catch (error) {
    await stop();
    throw error;
  }
  return { display, standins, app, stop };
}
