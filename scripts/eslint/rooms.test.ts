// @vitest-environment node
// The room rule on one import at a time, by where the importing file sits.
import { Linter } from 'eslint';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import tseslint from 'typescript-eslint';
import { describe, expect, it } from 'vitest';
import rooms from './rooms.js';

const root = fileURLToPath(new URL('../..', import.meta.url));
const config: Linter.Config[] = [
  {
    files: ['**/*.ts', '**/*.tsx'],
    languageOptions: { parser: tseslint.parser },
    plugins: { rooms },
    rules: { 'rooms/room-imports': 'error' },
  },
];

function problems(file: string, code: string): string[] {
  const linter = new Linter({ cwd: root });
  return linter.verify(code, config, { filename: path.join(root, file) }).map((m) => m.message);
}

describe('room-imports', () => {
  const cases: [file: string, code: string, problem: string | null][] = [
    ['ui/frame/layout/Menu.ts', "import { x } from '../../records';", 'ui/frame may not import ui/records'],
    ['ui/frame/Top.ts', "await import('../acquisition/monitor');", 'ui/frame may not import ui/acquisition'],
    ['ui/frame/kit/art/Art.tsx', "import type { X } from '../../../signal';", 'ui/frame may not import ui/signal'],
    ['ui/frame/store/slice.ts', "import { x } from './records';", null],
    ['ui/frame/store/slice.ts', "import { x } from '../api/apiClient';", null],
    ['ui/signal/engine/e.ts', "import { x } from '../../frame/store/records';", null],
    ['ui/signal/hrv/h.ts', "import type { X } from '../../records';", 'ui/signal may not import ui/records'],
    ['ui/signal/engine/e.test.ts', "vi.mock('../../acquisition/monitor/useScanEngine');", 'ui/signal may not import ui/acquisition'],
    ['ui/records/details/strip.ts', "import { x } from '../../signal';", null],
    ['ui/records/details/strip.ts', "import { x } from '../../signal/filters/displayBandpass';", 'ui/records reaches ui/signal only through its index.ts'],
    ['ui/records/reports/service.ts', "import type { X } from '../../acquisition';", 'ui/records may not import ui/acquisition'],
    ['ui/records/reports/service.ts', "import { x } from '../../acquisition/index.ts';", 'ui/records may not import ui/acquisition'],
    ['ui/records/reports/service.ts', "import { x } from '../../acquisition/devices/DeviceCard';", 'ui/records may not import ui/acquisition'],
    ['ui/acquisition/monitor/m.ts', "import type { X } from '../../signal/index.ts';", null],
    ['ui/acquisition/monitor/m.ts', "import { x } from '../../signal/engine/clock';", 'ui/acquisition reaches ui/signal only through its index.ts'],
    ['ui/acquisition/monitor/m.ts', "import { x } from '../../records';", null],
    ['ui/acquisition/devices/list.ts', "export * from '../../records/lists';", 'ui/acquisition reaches ui/records only through its index.ts'],
    ['ui/acquisition/a.test.ts', "vi.mock('../records/reports/reportService');", 'ui/acquisition reaches ui/records only through its index.ts'],
    ['ui/acquisition/devices/d.ts', "import { x } from '../../frame/store/records';", null],
    ['ui/routes.tsx', "import { x } from './records/patients/PatientsPage';", null],
    ['ui/routes.tsx', "import { x } from './acquisition/monitor';", null],
    ['e2e/pages/kit/harness/main.tsx', "import { x } from '../../../../ui/frame/kit';", null],
    ['e2e/pages/kit/harness/main.tsx', "import { x } from '../../../../ui/frame/kit/feedback/ToastService';", 'harnesses and benchmarks reach ui/frame only through an index.ts'],
    ['e2e/pages/kit/harness/main.tsx', "import { x } from '../../../../ui/frame/store/records';", 'harnesses and benchmarks reach ui/frame only through an index.ts'],
    ['bench/ecg/main.ts', "import { x } from '../../ui/signal';", null],
    ['bench/ecg/main.ts', "import { x } from '../../ui/signal/testing';", null],
    ['bench/ecg/main.ts', "import { x } from '../../ui/signal/engine/clock';", 'harnesses and benchmarks reach ui/signal only through an index.ts'],
    ['bench/window/w.ts', "import { x } from '../../ui/acquisition/testing';", null],
    ['bench/window/w.ts', "import { x } from '../../ui/acquisition/sweep/sweepModel';", 'harnesses and benchmarks reach ui/acquisition only through an index.ts'],
    ['standins/cloud/x.ts', "import { x } from '../../ui/records/reports/reportRecords';", null],
  ];
  it.each(cases)('%s: %s', (file, code, problem) => {
    const found = problems(file, code);
    if (problem === null) expect(found).toEqual([]);
    else expect(found).toEqual([expect.stringContaining(problem)]);
  });
});
