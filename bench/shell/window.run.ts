// Page calls through the real window: how long a small call waits when sent 50 ms after a
// 60 MB message, how soon a remote frame's 100,000-key call is refused, and a long soak of
// awaited calls answered at once and from another thread. Times are taken in the page.
// Prints figures only.
import { afterAll, beforeAll, test } from 'vitest';
import { startDisplay, type PrivateDisplay } from '../../e2e/lib/display';
import { addFrame, inFirstFrame, startRemoteSite, type RemoteSite } from '../../e2e/lib/remote';
import { startStandins, type Standins } from '../../e2e/lib/standins';
import { launchVelmora, processGone, removeDirs, waitForPage, type Velmora } from '../../e2e/lib/velmora';

const rounds = Number(process.env.BENCH_ROUNDS ?? 5);
const soakCalls = Number(process.env.BENCH_SOAK_CALLS ?? 1_000_000);

let display: PrivateDisplay;
let app: Velmora;
let remote: RemoteSite;
let standins: Standins;

beforeAll(async () => {
  display = await startDisplay();
  standins = await startStandins({ identity: false });
  app = await launchVelmora({ display: display.display, settings: standins.settings });
  await waitForPage(app);
  remote = await startRemoteSite();
});
afterAll(async () => {
  await app?.quit();
  if (app) removeDirs(app.dirs);
  remote?.close();
  await standins?.stop();
  await display?.stop();
});

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

test('page calls through the window', async () => {
  // A small call alone, then the same call sent 50 ms after a 60 MB message.
  const runs = await app.session.executeAsync<{ alone: number; delayed: number; big: number }[]>(
    `const [rounds, done] = arguments;
     const n = window.__velmoraNative;
     const small = () => { const t = performance.now(); return n.postMessage({ cmd: 'plugin:app|version', args: {} }).then(() => performance.now() - t); };
     const blob = 'x'.repeat(60 << 20);
     (async () => {
       const out = [];
       for (let r = 0; r < rounds; r += 1) {
         const alone = await small();
         const t0 = performance.now();
         const big = n.postMessage({ cmd: 'plugin:app|version', args: { blob } }).then(() => performance.now() - t0);
         const delayed = await new Promise((resolve) => setTimeout(() => resolve(small()), 50));
         out.push({ alone, delayed, big: await big });
       }
       return out;
     })().then(done, (e) => done(String(e)));`,
    [rounds],
    600_000,
  );
  console.log('\npage calls through the real window (times taken in the page)');
  console.log(`  small call alone                        ${median(runs.map((r) => r.alone)).toFixed(1)} ms`);
  console.log(
    `  small call sent 50 ms after 60 MB       ${median(runs.map((r) => r.delayed)).toFixed(1)} ms` +
      `  (goal <= 20; the 60 MB call answers after ${median(runs.map((r) => r.big)).toFixed(0)} ms, and the small one after it)`,
  );

  // A remote frame's 100,000-key call, and a local call sent right after it.
  await addFrame(app, `${remote.origin}/frame`);
  const refused = await inFirstFrame(app, () =>
    app.session.executeAsync<number[]>(
      `const [rounds, done] = arguments;
       const args = {};
       for (let i = 0; i < 100000; i += 1) args['k' + i] = i;
       (async () => {
         const out = [];
         for (let r = 0; r < rounds; r += 1) {
           const t = performance.now();
           await window.__velmoraNative.postMessage({ cmd: 'plugin:app|version', args });
           out.push(performance.now() - t);
         }
         return out;
       })().then(done, (e) => done(String(e)));`,
      [rounds],
      600_000,
    ),
  );
  console.log(`  remote frame's 100,000-key call refused ${median(refused).toFixed(1)} ms (the text is 1.1 MB)`);

  // The soak: awaited calls, 256 in flight, every other one answered from the worker pool.
  const soak = await app.session.executeAsync<{ calls: number; wrong: number; ms: number }>(
    `const [total, done] = arguments;
     const n = window.__velmoraNative;
     let next = 0, wrong = 0;
     const worker = async () => {
       while (next < total) {
         const i = next++;
         const answer = await n.postMessage({ cmd: 'test_echo', args: { value: 'v' + i, later: i % 2 === 1 } });
         if (!answer || answer.ok !== 'v' + i) wrong += 1;
       }
     };
     const t = performance.now();
     Promise.all(Array.from({ length: 256 }, worker)).then(() => done({ calls: next, wrong, ms: performance.now() - t }), (e) => done(String(e)));`,
    [soakCalls],
    900_000,
  );
  console.log(
    `  soak: ${soak.calls} awaited calls (half answered from another thread) in ${(soak.ms / 1000).toFixed(1)} s, ` +
      `${((soak.calls / soak.ms) * 1000).toFixed(0)} calls/s, ${soak.wrong} wrong answers, ` +
      `program ${processGone(app.pid) ? 'GONE' : 'alive'}`,
  );
}, 900_000);
