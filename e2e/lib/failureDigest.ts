// Restates each failed test and the first lines of its error after everything else, so the
// cause stays in view where only the end of a long run's output is kept.
import { stripVTControlCharacters } from 'node:util';
import type { Reporter, TestModule } from 'vitest/node';

export default class FailureDigest implements Reporter {
  onTestRunEnd(modules: ReadonlyArray<TestModule>): void {
    const lines: string[] = [];
    for (const module of modules) {
      for (const test of module.children.allTests('failed')) {
        const error = test.result().errors?.[0];
        const message = stripVTControlCharacters(error?.message ?? 'failed').split('\n').slice(0, 6).join('\n    ').slice(0, 1200);
        lines.push(`  ${module.relativeModuleId} › ${test.fullName}\n    ${message}`);
      }
    }
    if (lines.length) console.log(`\nfailed end-to-end tests:\n${lines.join('\n')}\n`);
  }
}
