// The BlueZ stand-in (standins/bluez/run.py) on a private bus, for one suite.
import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const run = promisify(execFile);
const script = fileURLToPath(new URL('../../standins/bluez/run.py', import.meta.url));

export const SENSOR = 'C0:11:22:33:44:55';

export interface MockBluez {
  /** The bus address, for DBUS_SYSTEM_BUS_ADDRESS. */
  address: string;
  /** Calls one of the stand-in's org.bluez.Mock control methods; whole numbers go as numbers. */
  control(method: string, ...args: (string | number)[]): Promise<unknown>;
  stop(): Promise<void>;
}

export async function startMockBluez(params: object): Promise<MockBluez> {
  const child: ChildProcess = spawn('/usr/bin/python3', [script, '--params', JSON.stringify(params)], {
    stdio: ['pipe', 'pipe', 'ignore'],
  });
  const lines = createInterface({ input: child.stdout! });
  const address = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('mock BlueZ did not start')), 20_000);
    lines.once('line', (line) => {
      clearTimeout(timer);
      resolve(line.replace(/^DBUS_SYSTEM_BUS_ADDRESS=/, ''));
    });
    child.once('exit', () => reject(new Error('mock BlueZ ended')));
  });
  return {
    address,
    async control(method, ...args) {
      const call =
        'import dbus, json, sys; bus = dbus.bus.BusConnection(sys.argv[1]); ' +
        "args = [int(a) if a.isdigit() else a for a in sys.argv[3:]]; " +
        "r = getattr(bus.get_object('org.bluez', '/'), sys.argv[2])(*args, dbus_interface='org.bluez.Mock'); " +
        'print(json.dumps(r))';
      const { stdout } = await run('/usr/bin/python3', ['-c', call, address, method, ...args.map(String)], {
        maxBuffer: 64 * 1024 * 1024,
      });
      return JSON.parse(stdout);
    },
    async stop() {
      if (child.exitCode !== null) return;
      const gone = new Promise((r) => child.once('exit', r));
      child.stdin!.end();
      const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await gone;
      clearTimeout(timer);
    },
  };
}
