// Notification -> page channel through the real window: the BlueZ stand-in streams at
// rising rates (the sensor's own 250 packets/s up to 40 times that); the page records
// each notification's wall-clock arrival, the stand-in each packet's send time. Prints
// packets sent and received, latency p50/p99 and order per rate, and the plain channel's throughput
// (test_stream) beside it, and the program's thread count idle and while streaming.
// Asserts nothing.
import { readdirSync } from 'node:fs';
import { afterAll, beforeAll, test } from 'vitest';
import type { Velmora } from '../../e2e/lib/velmora';
import { SENSOR, type MockBluez } from '../../e2e/bluetooth/mockBluez';
import { channel, gattway, received } from '../../e2e/bluetooth/page';
import { startSensorRig, type SensorRig } from '../../e2e/bluetooth/rig';

const ECG = '0000ec09-0000-1000-8000-00805f9b34fb';
let rig: SensorRig;
let app: Velmora;
let bluez: MockBluez;

beforeAll(async () => {
  rig = await startSensorRig();
  ({ app, bluez } = rig);
});
afterAll(async () => {
  await rig?.stop();
});

const pct = (v: number[], q: number) => {
  const s = [...v].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * (s.length - 1)))] : NaN;
};
// Threads of the program's own process (the web processes are others).
const threads = () => readdirSync(`/proc/${app.pid}/task`).length;

test('notification road through the window', async () => {
  // The interface's start-up layer moves for its first seconds; its frames would be timed too.
  await new Promise((r) => setTimeout(r, 6000));
  await app.call('init_bluetooth');
  const c = await app.call(gattway('connect'), { address: SENSOR, onDisconnect: channel(1), allowIbeacons: false });
  if (c.err) throw new Error(c.err);
  const rows: string[] = [];
  let id = 10;
  let best = 0;
  const idleThreads = threads();
  let streamingThreads = 0;
  for (const rate of [250, 2500, 5000, 10000]) {
    id += 1;
    await bluez.control('SetRate', SENSOR, rate);
    await app.call(gattway('subscribe'), { characteristic: ECG, onData: channel(id) });
    const first = (await bluez.control('StreamStart', SENSOR)) as number;
    await new Promise((r) => setTimeout(r, 1500));
    if (rate === 250) streamingThreads = threads();
    await new Promise((r) => setTimeout(r, 1500));
    await app.call(gattway('unsubscribe'), { characteristic: ECG });
    await new Promise((r) => setTimeout(r, 500));
    const got = await received(app, id);
    const sent = (await bluez.control('SendTimes', SENSOR, first)) as number[];
    // Packets sent while the stream was open: up to the last one the page received.
    let last = -1;
    let outOfOrder = 0;
    const latency: number[] = [];
    got.forEach((d, k) => {
      const bytes = d.value as number[];
      if (bytes[0] === 0xa3) {
        if (last >= 0 && bytes[2] !== (last + 1) % 256) outOfOrder += 1;
        last = bytes[2];
      }
      if (k < sent.length) latency.push(d.ms - sent[k]);
    });
    const span = got.length > 1 ? (got[got.length - 1].ms - got[0].ms) / 1000 : 1;
    const achieved = got.length / span;
    if (outOfOrder === 0 && achieved > 0.9 * rate) best = rate;
    rows.push(
      [rate, sent.length, got.length, achieved.toFixed(0), pct(latency, 0.5).toFixed(2), pct(latency, 0.99).toFixed(2), outOfOrder]
        .map(String)
        .map((s) => s.padStart(12))
        .join(''),
    );
  }
  await app.call(gattway('disconnect'));

  // The plain channel: values sent from a worker thread as fast as it can.
  const count = 20000;
  const started = Date.now();
  await app.call('test_stream', { first: channel(90), second: channel(91), count });
  let plain = await received(app, 90);
  while (plain.length < count && Date.now() - started < 30000) {
    await new Promise((r) => setTimeout(r, 100));
    plain = await received(app, 90);
  }
  const plainRate = plain.length > 1 ? plain.length / ((plain[plain.length - 1].ms - plain[0].ms) / 1000) : 0;

  console.log('\nnotification -> page channel through the real window (latency: stand-in send -> page, ms)');
  console.log(['rate/s', 'sent', 'received', 'achieved/s', 'p50 ms', 'p99 ms', 'seq gaps'].map((s) => s.padStart(12)).join(''));
  for (const r of rows) console.log(r);
  console.log(`threads of the program: ${idleThreads} connected and idle, ${streamingThreads} with the sensor streaming`);
  console.log(`highest rate kept in order and in time: ${best} packets/s (${best / 250}x the sensor's rate)`);
  console.log(
    `plain channel send (test_stream, two channels interleaved): ${plainRate.toFixed(0)} values/s per channel, ` +
      `${plain.length}/${count} delivered`,
  );
}, 180_000);
