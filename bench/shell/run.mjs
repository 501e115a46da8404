// Starts the shell and the bare WebKitGTK yardstick in turns and prints, side by side:
// exec to the page's load event, and page-to-native round trips (median, p99) timed on
// the native side; then the asset table's cost per request. Asserts nothing.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const repo = resolve(new URL('../..', import.meta.url).pathname);
const build = resolve(repo, process.env.BUILD ?? 'build');
const ui = process.env.VELMORA_UI_OUT ?? join(repo, 'out');
const rounds = Number(process.env.BENCH_ROUNDS ?? 7);
const trips = Number(process.env.BENCH_TRIPS ?? 2000);
const programs = {
  ours: { cmd: join(build, 'src', 'velmora'), args: [] },
  bare: { cmd: join(build, 'bench', 'shell', 'bench_shell_bare'), args: [ui, String(trips)] },
};
for (const p of Object.values(programs))
  if (!existsSync(p.cmd)) {
    console.error(`missing ${p.cmd}: build with \`make native\` first`);
    process.exit(1);
  }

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
  };
  const { cmd, args } = programs[name];
  return new Promise((done) => {
    const started = process.hrtime.bigint();
    const child = spawn(cmd, args, { env, stdio: ['ignore', 'pipe', 'ignore'] });
    const result = { startMs: NaN, median: NaN, p99: NaN };
    let buffered = '';
    const timer = setTimeout(() => child.kill('SIGKILL'), 60_000);
    child.stdout.on('data', (d) => {
      buffered += d.toString();
      let cut;
      while ((cut = buffered.indexOf('\n')) >= 0) {
        const line = buffered.slice(0, cut);
        buffered = buffered.slice(cut + 1);
        if (line === 'loaded') result.startMs = Number(process.hrtime.bigint() - started) / 1e6;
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
console.log('targets: start-up <= 1.10x, round trip <= 1.2x');

const assets = join(build, 'bench', 'context', 'bench_context');
if (existsSync(assets)) {
  console.log('\nasset lookup and decompression per request:');
  await new Promise((done) => spawn(assets, [], { stdio: 'inherit' }).on('exit', done));
}
