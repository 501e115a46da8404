// Starts the shell and the bare WebKitGTK yardstick in turns and prints, side by side:
// exec to the page's load event phase by phase (the programs' start-up marks), the
// idle memory of the UI process, and page-to-native round trips (median, p99) timed on
// the native side; then the asset table's cost per request. Asserts nothing. The shell's
// interface is pointed at a cloud stand-in so that it settles as the bare page does.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startCloud } from '../../standins/cloud/server.mjs';
import { uiSettingsFor } from '../../standins/cloud/uiSettings.mjs';
import { freePort } from '../../standins/identity/emulator.mjs';

const repo = resolve(new URL('../..', import.meta.url).pathname);
const build = resolve(repo, process.env.BUILD ?? 'build');
const ui = process.env.VELMORA_UI_OUT ?? join(repo, 'out');
const rounds = Number(process.env.BENCH_ROUNDS ?? 7);
const trips = Number(process.env.BENCH_TRIPS ?? 20000);
// After the load event each program is held this long before its memory is read: the shell's
// start-up screen runs its gauge for about 3 s first, so both pages have settled by then.
const idleMs = Number(process.env.BENCH_IDLE_MS ?? 5500);
// After the round trips, this long: the calls' garbage is collected and its memory given back
// within about 15 s (measured here); read sooner, the figure is the collector's timing.
const afterMs = Number(process.env.BENCH_AFTER_MS ?? 15000);
// The round trips start once the page has settled (the start-up layer's motion has
// ended), so that they time the bridge, not the page's own frames.
const settleMs = Number(process.env.BENCH_SETTLE_MS ?? 6000);
const programs = {
  // VELMORA_BINARY: another test build's program (an earlier commit's, say) against the same yardstick.
  ours: { cmd: process.env.VELMORA_BINARY ?? join(build, 'src', 'velmora'), args: [] },
  bare: { cmd: join(build, 'bench', 'shell', 'bench_shell_bare'), args: [ui, String(trips)] },
};
for (const p of Object.values(programs))
  if (!existsSync(p.cmd)) {
    console.error(`missing ${p.cmd}: build with \`make native\` first`);
    process.exit(1);
  }

// Proportional set size and threads of the program's process, and the PSS of its web and
// network processes (its descendants, told apart by name) and of the whole tree.
function memory(pid) {
  const read = (path) => {
    try {
      return readFileSync(path, 'utf8');
    } catch {
      return '';
    }
  };
  const pss = (p) => Number(/^Pss:\s+(\d+) kB/m.exec(read(`/proc/${p}/smaps_rollup`))?.[1] ?? NaN) / 1024;
  const children = (p) =>
    read(`/proc/${p}/task/${p}/children`).trim().split(/\s+/).filter(Boolean).flatMap((c) => [c, ...children(c)]);
  const threads = Number(/^Threads:\s+(\d+)/m.exec(read(`/proc/${pid}/status`))?.[1] ?? NaN);
  const own = pss(pid);
  let web = 0;
  let network = 0;
  let tree = own;
  for (const c of children(pid)) {
    const size = pss(c);
    tree += size;
    const name = read(`/proc/${c}/comm`);
    if (name.startsWith('WebKitWebProces')) web += size;
    else if (name.startsWith('WebKitNetworkPr')) network += size;
  }
  return { pss: own, threads, web, network, tree };
}

// Both pages wait for their cloud behind an animated start-up layer; with a cloud stand-in
// answering they settle on the sign-in page. Both get the same settings, every address on a
// port of this run's own (never `make run`'s), as a test window does (e2e/lib/standins.ts).
const identityUrl = `http://127.0.0.1:${await freePort()}`;
const cloud = await startCloud({ projectId: 'demo-velmora', signIn: { identityUrl } });
const uiSettings = JSON.stringify(uiSettingsFor(cloud, identityUrl));

function once(name, index) {
  const home = mkdtempSync(join(tmpdir(), 'velmora-bench-'));
  const env = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    VELMORA_TEST_APP_ID: `org.velmora.Bench${process.pid}x${index}`,
    VELMORA_TEST_DATA_DIR: join(home, 'web'),
    VELMORA_TEST_BENCH: String(trips),
    VELMORA_TEST_UI_SETTINGS: uiSettings,
  };
  const { cmd, args } = programs[name];
  return new Promise((done) => {
    const started = process.hrtime.bigint();
    // stdin is a pipe: the program waits after its load event until released.
    const child = spawn(cmd, args, { env, stdio: ['pipe', 'pipe', 'ignore'] });
    const result = {
      startMs: NaN, median: NaN, p99: NaN, marks: new Map(),
      pss: NaN, web: NaN, network: NaN, tree: NaN, threads: NaN,
      pssAfter: NaN, webAfter: NaN, treeAfter: NaN, threadsAfter: NaN,
    };
    let buffered = '';
    const timer = setTimeout(() => child.kill('SIGKILL'), 60_000 + afterMs);
    child.stdout.on('data', (d) => {
      buffered += d.toString();
      let cut;
      while ((cut = buffered.indexOf('\n')) >= 0) {
        const line = buffered.slice(0, cut);
        buffered = buffered.slice(cut + 1);
        if (line === 'loaded') {
          result.startMs = Number(process.hrtime.bigint() - started) / 1e6;
          setTimeout(() => Object.assign(result, memory(child.pid)), idleMs);
          setTimeout(() => child.stdin.write('go\n'), Math.max(idleMs, settleMs));
        }
        // Idle again once both have carried the same calls (the shell's page makes its
        // own at start; the bare program's first message comes with the round trips).
        if (line === 'trips done')
          setTimeout(() => {
            const after = memory(child.pid);
            Object.assign(result, { pssAfter: after.pss, webAfter: after.web, treeAfter: after.tree, threadsAfter: after.threads });
            child.stdin.end('go\n');
          }, afterMs);
        const mark = /^mark (\d+) (.+)$/.exec(line);
        // Both clocks are CLOCK_MONOTONIC; a phase's first mark counts.
        if (mark && !result.marks.has(mark[2])) result.marks.set(mark[2], Number(BigInt(mark[1]) - started) / 1e6);
        const m = /^rtt ([\d.]+) ([\d.]+)$/.exec(line);
        if (m) [result.median, result.p99] = [Number(m[1]), Number(m[2])];
      }
    });
    child.on('exit', () => {
      clearTimeout(timer);
      rmSync(home, { recursive: true, force: true });
      done(result);
    });
  });
}

const median = (xs) => {
  const s = xs.filter(Number.isFinite).sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};

const runs = { ours: [], bare: [] };
await once('bare', -1); // warm the page cache and the web process binaries
await once('ours', -2);
for (let i = 0; i < rounds; i += 1)
  for (const name of i % 2 ? ['ours', 'bare'] : ['bare', 'ours']) runs[name].push(await once(name, i));

const figure = (name, key) => median(runs[name].map((r) => r[key]));
// Runs of one round are next to each other in time, so their ratio is the least
// disturbed by other load on the machine; the median of those ratios is the figure.
const pairedRatio = (key) => median(runs.ours.map((r, i) => r[key] / runs.bare[i][key]));
const row = (label, key, unit) => {
  const ours = figure('ours', key);
  const bare = figure('bare', key);
  console.log(
    `${label.padEnd(26)} ours ${ours.toFixed(1).padStart(8)} ${unit}  bare ${bare.toFixed(1).padStart(8)} ${unit}  ` +
      `ratio ${(ours / bare).toFixed(2)}  paired ${pairedRatio(key).toFixed(2)}`,
  );
};
console.log(`shell vs bare WebKitGTK, ${rounds} runs each, ${trips} round trips per run (medians of runs)`);
row('start to page load event', 'startMs', 'ms');
row('round trip median', 'median', 'us');
row('round trip p99', 'p99', 'us');
row('idle PSS, whole tree', 'tree', 'MiB');
row('  after the round trips', 'treeAfter', 'MiB');
row('idle PSS, UI process', 'pss', 'MiB');
row('  after the round trips', 'pssAfter', 'MiB');
row('idle PSS, web process', 'web', 'MiB');
row('  after the round trips', 'webAfter', 'MiB');
row('idle PSS, network process', 'network', 'MiB');
row('idle threads, UI process', 'threads', '');
row('  after the round trips', 'threadsAfter', '');
console.log(
  'targets: start-up <= 1.05x, round trip median <= 1.05x and p99 <= 1.10x, PSS of the whole tree and of the UI process <= 1.05x, idle and after the round trips',
);

// Where the time before the load event goes. The phases both programs mark, side by
// side: the time since exec at the mark and the step from the previous shared mark
// (medians over the runs), and the paired difference of the steps. Then every mark of
// the shell on its own. Served files beyond the first two are left out.
const shared = ['main', 'gtk started', 'web context', 'window', 'served /index.html', 'loaded'];
const at = (r, phase) => r.marks.get(phase) ?? NaN;
const step = (r, i) => at(r, shared[i]) - (i ? at(r, shared[i - 1]) : 0);
console.log('\nstart-up phases, ms since exec (at the mark; + step from the previous one), medians');
console.log(`  ${'phase'.padEnd(22)} ${'ours'.padStart(8)} ${'+step'.padStart(8)} ${'bare'.padStart(8)} ${'+step'.padStart(8)}  paired step difference`);
shared.forEach((phase, i) => {
  const col = (name) => [median(runs[name].map((r) => at(r, phase))), median(runs[name].map((r) => step(r, i)))];
  const [oa, os] = col('ours');
  const [ba, bs] = col('bare');
  const diff = median(runs.ours.map((r, k) => step(r, i) - step(runs.bare[k], i)));
  const f = (x) => x.toFixed(1).padStart(8);
  console.log(`  ${phase.padEnd(22)} ${f(oa)} ${f(os)} ${f(ba)} ${f(bs)}  ${diff >= 0 ? '+' : ''}${diff.toFixed(1)}`);
});
const order = [];
for (const r of runs.ours) for (const phase of r.marks.keys()) if (!order.includes(phase)) order.push(phase);
let served = 0;
const detail = order.filter((p) => !p.startsWith('served ') || ++served <= 2);
console.log('\nthe shell\'s own marks (ms since exec; + step from the previous mark), medians');
detail.forEach((phase, i) => {
  const when = median(runs.ours.map((r) => at(r, phase)));
  const gap = median(runs.ours.map((r) => at(r, phase) - (i ? at(r, detail[i - 1]) : 0)));
  console.log(`  ${phase.padEnd(40)} ${when.toFixed(1).padStart(7)}  +${gap.toFixed(1).padStart(6)}`);
});

// What the first document names (the sign-in page's code) against every script of the interface.
const named = [...readFileSync(join(ui, 'index.html'), 'utf8').matchAll(/<(?:script|link)\b[^>]*(?:src|href)="\/(assets\/[^"]+\.js)"/g)].map((m) => m[1]);
const bytes = (files) => files.reduce((sum, f) => sum + statSync(join(ui, f)).size, 0);
const scripts = readdirSync(join(ui, 'assets')).filter((f) => f.endsWith('.js')).map((f) => `assets/${f}`);
console.log(
  `\ninterface scripts named by the first document (the sign-in page): ${named.length} of ${scripts.length} files, ` +
    `${(bytes(named) / 1e6).toFixed(2)} of ${(bytes(scripts) / 1e6).toFixed(2)} MB (${((100 * bytes(named)) / bytes(scripts)).toFixed(0)} %)`,
);

const assets = join(build, 'bench', 'context', 'bench_context');
if (existsSync(assets)) {
  console.log('\nasset lookup and decompression per request:');
  await new Promise((done) => spawn(assets, [], { stdio: 'inherit' }).on('exit', done));
}
await cloud.close();
