// @vitest-environment node
// scripts/build-ui.sh builds the interface only when its inputs changed, so that `make run`
// after `make test` leaves out/, the asset table and the program as they are.
import { spawnSync } from 'node:child_process';
import { chmodSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, expect, it } from 'vitest';

const script = fileURLToPath(new URL('build-ui.sh', import.meta.url));
let tree: string;

beforeAll(() => {
  tree = mkdtempSync(join(tmpdir(), 'velmora-build-ui-'));
  mkdirSync(join(tree, 'scripts'));
  cpSync(script, join(tree, 'scripts', 'build-ui.sh'));
  mkdirSync(join(tree, 'ui', 'frame'), { recursive: true });
  writeFileSync(join(tree, 'ui', 'main.tsx'), 'export {};\n');
  writeFileSync(join(tree, 'ui', 'frame', 'page.test.tsx'), 'export {};\n');
  writeFileSync(join(tree, 'package.json'), '{}\n');
  writeFileSync(join(tree, 'package-lock.json'), '{}\n');
  // In place of npm: a build that counts its runs and writes out/.
  mkdirSync(join(tree, 'bin'));
  writeFileSync(join(tree, 'bin', 'npm'), '#!/bin/sh\nmkdir -p out && echo built > out/index.html && echo run >> builds\n');
  chmodSync(join(tree, 'bin', 'npm'), 0o755);
});
afterAll(() => rmSync(tree, { recursive: true, force: true }));

const build = () => {
  const run = spawnSync(join(tree, 'scripts', 'build-ui.sh'), { env: { ...process.env, PATH: `${join(tree, 'bin')}:${process.env.PATH}` }, encoding: 'utf8' });
  expect(run.status, run.stderr).toBe(0);
  return readFileSync(join(tree, 'builds'), 'utf8').split('\n').filter(Boolean).length;
};

it('builds once for the same inputs, again after a change of a source, a setting or the lock, never for a test', () => {
  expect(build()).toBe(1);
  expect(build()).toBe(1);
  writeFileSync(join(tree, 'ui', 'frame', 'page.test.tsx'), 'export const changed = 1;\n');
  expect(build()).toBe(1);
  writeFileSync(join(tree, 'ui', 'main.tsx'), 'export const changed = 1;\n');
  expect(build()).toBe(2);
  writeFileSync(join(tree, 'ui', '.env.local'), 'VITE_API_BASE=http://127.0.0.1:1/api\n');
  expect(build()).toBe(3);
  writeFileSync(join(tree, 'package-lock.json'), '{"lockfileVersion":3}\n');
  expect(build()).toBe(4);
  expect(build()).toBe(4);
});

it('builds again when out/ is gone', () => {
  const before = build();
  rmSync(join(tree, 'out'), { recursive: true });
  expect(build()).toBe(before + 1);
});
