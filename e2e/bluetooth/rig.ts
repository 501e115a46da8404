// The real program on a private display, pointed at the BlueZ stand-in with the sensor,
// showing the recording page.
import { startDisplay, type PrivateDisplay } from '../lib/display';
import { launchVelmora, removeDirs, type Velmora } from '../lib/velmora';
import { SENSOR, startMockBluez, type MockBluez } from './mockBluez';
import { openRecordingPage } from './page';

export interface SensorRig {
  display: PrivateDisplay;
  bluez: MockBluez;
  app: Velmora;
  stop(): Promise<void>;
}

export async function startSensorRig(): Promise<SensorRig> {
  const display = await startDisplay();
  const bluez = await startMockBluez({ sensors: [{ address: SENSOR, name: 'Velmora ECG', acquire: true }] });
  const app = await launchVelmora({ display: display.display, env: { DBUS_SYSTEM_BUS_ADDRESS: bluez.address } });
  await openRecordingPage(app);
  return {
    display,
    bluez,
    app,
    async stop() {
      await app.quit();
      removeDirs(app.dirs);
      await bluez.stop();
      await display.stop();
    },
  };
}
