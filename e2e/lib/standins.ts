// The stand-ins a test window talks to, each on free loopback ports (never `make run`'s),
// and the interface settings that point the program at them (test builds read them from
// VELMORA_TEST_UI_SETTINGS).
import { startCloud, type Cloud, type Seed } from '../../standins/cloud/server.mjs';
import { uiSettingsFor } from '../../standins/cloud/uiSettings.mjs';
import { freePort, startAuthEmulator, type RunningEmulator } from '../../standins/identity/emulator.mjs';

export type UiSettings = Record<`VITE_${string}`, string>;

export interface Standins {
  cloud: Cloud;
  /** Absent when the suite asked for no identity emulator. */
  identity?: RunningEmulator;
  settings: UiSettings;
  /** The environment that starts the program on these settings. */
  env(extra?: Partial<UiSettings>): Record<string, string>;
  stop(): Promise<void>;
}

export interface StandinOptions {
  /** Start the identity emulator (a few seconds); without it the identity address leads nowhere. */
  identity?: boolean;
  seed?: Seed;
  /** Web origins (a page server) whose "/auth/callback" may receive sign-in returns. */
  returnOrigins?: string[];
}

export function settingsEnv(settings: Partial<UiSettings>): Record<string, string> {
  return { VELMORA_TEST_UI_SETTINGS: JSON.stringify(settings) };
}

export async function startStandins(options: StandinOptions = {}): Promise<Standins> {
  const identity = options.identity === false ? undefined : await startAuthEmulator();
  const identityUrl = identity?.url ?? `http://127.0.0.1:${await freePort()}`;
  let cloud: Cloud;
  try {
    cloud = await startCloud({
      projectId: 'demo-velmora',
      seed: options.seed,
      admin: true,
      signIn: { identityUrl, returnOrigins: options.returnOrigins },
    });
  } catch (error) {
    await identity?.stop();
    throw error;
  }
  const settings: UiSettings = uiSettingsFor(cloud, identityUrl);
  return {
    cloud,
    identity,
    settings,
    env: (extra = {}) => settingsEnv({ ...settings, ...extra }),
    async stop() {
      await cloud.close();
      await identity?.stop();
    },
  };
}
