// Starts the shell and the bare WebKitGTK yardstick in turns and prints, side by side:
// exec to the page's load event phase by phase (the programs' start-up marks), the
// idle memory of the UI process, and page-to-native round trips (median, p99) timed on
// the native side; then the asset table's cost per request. Asserts nothing. The shell's
// interface is pointed at a cloud stand-in so that it settles as the bare page does.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startCloud } from '../../standins/cloud/server.mjs';
import { freePort } from '../../standins/identity/emulator.mjs';

const repo = resolve(new URL('../..', import.meta.url).pathname);
const build = resolve(repo, process.env.BUILD ?? 'build');
const ui = process.env.VELMORA_UI_OUT ?? join(repo, 'out');
const rounds = Number(process.env.BENCH_ROUNDS ?? 7);
const trips = Number(process.env.BENCH_TRIPS ?? 2000);
// After the load event each program is held this long before its memory is read.
const idleMs = Number(process.env.BENCH_IDLE_MS ?? 1500);
// The round trips start once the page has settled (the start-up layer's motion has
// ended), so that they time the bridge, not the page's own frames.
const settleMs = Number(process.env.BENCH_SETTLE_MS ?? 6000);
const programs = {
  ours: { cmd: join(build, 'src', 'velmora'), args: [] },
  bare: { cmd: join(build, 'bench', 'shell', 'bench_shell_bare'), args: [ui, String(trips)] },
};
for (const p of Object.values(programs))
  if (!existsSync(p.cmd)) {
    console.error(`missing ${p.cmd}: build with \`make native\` first`);
    process.exit(1);
  }

// Proportional set size and threads of one process, and the PSS of its children
// (the web and network processes).
function memory(pid) {
  const pss = (p) => {
    try {
      return Number(/^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${p}/smaps_rollup`, 'utf8'))[1]) / 1024;
    } catch {
      return NaN;
    }
  };
  const children = (p) => {
    try {
      return readFileSync(`/proc/${p}/task/${p}/children`, 'utf8').trim().split(/\s+/).filter(Boolean);
    } catch {
      return [];
    }
  };
  let threads = NaN;
  try {
    threads = Number(/^Threads:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
  } catch {
    // the program has already ended
  }
  return { pss: pss(pid), threads, childPss: children(pid).reduce((sum, c) => sum + pss(c), 0) };
}

// The shell's interface waits for its cloud behind an animated start-up layer; with a
// cloud stand-in answering it settles on the sign-in page, as still as the bare page.
const cloud = await startCloud({ projectId: 'demo-velmora', signIn: { identityUrl: `http://127.0.0.1:${await freePort()}` } });
const uiSettings = JSON.stringify({ VITE_API_BASE: `${cloud.url}/api`, VITE_HEALTH_URL: `${cloud.url}/v2/health` });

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
      pss: NaN, childPss: NaN, threads: NaN, pssAfter: NaN, threadsAfter: NaN,
    };
    let buffered = '';
    const timer = setTimeout(() => child.kill('SIGKILL'), 60_000);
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
            [result.pssAfter, result.threadsAfter] = [after.pss, after.threads];
            child.stdin.end('go\n');
          }, idleMs);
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
row('idle PSS, UI process', 'pss', 'MiB');
row('  after the round trips', 'pssAfter', 'MiB');
row('idle PSS, web+network', 'childPss', 'MiB');
row('idle threads, UI process', 'threads', '');
row('  after the round trips', 'threadsAfter', '');
console.log('targets: start-up <= 1.05x, round trip median <= 1.05x and p99 <= 1.10x, UI process PSS <= 1.03x');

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

const assets = join(build, 'bench', 'context', 'bench_context');
if (existsSync(assets)) {
  console.log('\nasset lookup and decompression per request:');
  await new Promise((done) => spawn(assets, [], { stdio: 'inherit' }).on('exit', done));
}
await cloud.close();
