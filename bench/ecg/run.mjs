// Runs the ECG benchmarks (TypeScript, loaded through Vite's module runner). Prints figures only.
import { loadEnv, runnerImport } from 'vite';
import { fileURLToPath } from 'node:url';

// The signal chain's surface also exports pages whose modules import style sheets; in Node
// a style sheet means nothing, and the runner's CSS transform fails on the kit's theme.
const noStyleSheets = {
  name: 'bench-no-style-sheets',
  enforce: 'pre',
  resolveId: (id) => (/\.css(\?|$)/.test(id) ? '\0bench-style-sheet' : null),
  load: (id) => (id === '\0bench-style-sheet' ? 'export default "";' : null),
};

// Those pages read the interface's build-time settings (ui/.env) when their modules load;
// the runner reads no env file of its own, so they are defined here.
const settings = loadEnv('production', fileURLToPath(new URL('../../ui', import.meta.url)), 'VITE_');
const define = Object.fromEntries(Object.entries(settings).map(([k, v]) => [`import.meta.env.${k}`, JSON.stringify(v)]));

const entry = fileURLToPath(new URL('./main.ts', import.meta.url));
const { module } = await runnerImport(entry, {
  configFile: false,
  logLevel: 'error',
  define,
  plugins: [noStyleSheets],
  // redux-persist's ES build imports without file extensions, which Node itself cannot resolve.
  environments: { inline: { resolve: { noExternal: ['redux-persist'], mainFields: ['module'] } } },
});
await module.main(process.argv.slice(2));
