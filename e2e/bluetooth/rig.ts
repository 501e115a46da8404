// The real program on a private display, pointed at the BlueZ stand-in with the sensor,
// showing the recording page.
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { startStandins, type Standins } from '../lib/standins';
import { launchVelmora, removeDirs, type Velmora } from '../lib/velmora';
import { SENSOR, startMockBluez, type MockBluez } from './mockBluez';
import { openRecordingPage } from './page';

export interface SensorRig {
  display: PrivateDisplay;
  bluez: MockBluez;
  app: Velmora;
  standins: Standins;
  stop(): Promise<void>;
}

export async function startSensorRig(): Promise<SensorRig> {
  const display = await startDisplay();
  const bluez = await startMockBluez({ sensors: [{ address: SENSOR, name: 'Velmora ECG', acquire: true }] });
  const standins = await startStandins({ identity: false });
  const app = await launchVelmora({ display: display.display, settings: standins.settings, env: { DBUS_SYSTEM_BUS_ADDRESS: bluez.address } });
  await openRecordingPage(app);
  return {
    display,
    bluez,
    app,
    standins,
    async stop() {
      await app.quit();
      removeDirs(app.dirs);
      await bluez.stop();
      await standins.stop();
      await display.stop();
    },
  };
}
