// The scanning suites' set-up: a private display, the mock sensor streaming MIT-BIH record 100,
// the stand-ins, and the program signed in as the first clinic's owner on "/devices".
import { fileURLToPath } from 'node:url';
import { SENSOR, startMockBluez, type MockBluez } from '../bluetooth/mockBluez';
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { storeSignedInSession } from '../lib/signedIn';
import { startStandins, type Standins } from '../lib/standins';
import { launchVelmora, removeDirs, until, waitForPage, type Velmora } from '../lib/velmora';
import type { Seed } from '../../standins/cloud/server.d.mts';

export const FIXTURES = new URL('../../ui/signal/fixtures/mitbih-100/', import.meta.url);
const ECG_SERVICE = '0000ec00-0000-1000-8000-00805f9b34fb';
const HEART_RATE_SERVICE = '0000180d-0000-1000-8000-00805f9b34fb';
const TRACE = fileURLToPath(new URL('mlii-250hz.i16', FIXTURES));

export interface ScanRig {
  display: PrivateDisplay;
  bluez: MockBluez;
  standins: Standins;
  app: Velmora;
  stop(): Promise<void>;
}

export async function startScanRig(options: { seed: Seed; timeZone?: string }): Promise<ScanRig> {
  const rig: Partial<ScanRig> = {};
  // Whatever did start is stopped again, also when a later piece fails to start.
  const stop = async () => {
    if (rig.app) {
      await rig.app.quit();
      removeDirs(rig.app.dirs);
    }
    await rig.bluez?.stop();
    await rig.standins?.stop();
    await rig.display?.stop();
  };
  try {
    const display = (rig.display = await startDisplay());
    const bluez = (rig.bluez = await startMockBluez({ sensors: [{ address: SENSOR, name: 'Velmora ECG', acquire: true, trace: TRACE, uuids: [ECG_SERVICE, HEART_RATE_SERVICE] }] }));
    const standins = (rig.standins = await startStandins({ seed: options.seed }));
    const app = (rig.app = await launchVelmora({
      display: display.display,
      settings: standins.settings,
      env: { DBUS_SYSTEM_BUS_ADDRESS: bluez.address, LANG: 'en_US.UTF-8', TZ: options.timeZone ?? 'UTC' },
    }));
    await waitForPage(app);
    await until(() => app.session.execute<string>('return location.pathname;'), (p) => p === '/auth/login', 20_000);
    await storeSignedInSession(app, standins, {
      email: 'ann@clinic.test',
      user: { id: 1, email: 'ann@clinic.test', full_name: 'Ann Lee', first_name: 'Ann', last_name: 'Lee', system_role: 'user' },
      organization: { id: 1, name: 'Riverside Clinic', role: 'owner' },
    });
    await app.session.navigate('app://localhost/devices');
    return { display, bluez, standins, app, stop };
  } catch (error) {
    await stop().catch(() => undefined);
    throw error;
  }
}
