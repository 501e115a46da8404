// Restates each failed test and the first lines of its error after everything else, so the
// cause stays in view where only the end of a long run's output is kept.
import { stripVTControlCharacters } from 'node:util';
import type { Reporter, TestModule } from 'vitest/node';

export default class FailureDigest implements Reporter {
  onTestRunEnd(modules: ReadonlyArray<TestModule>): void {
    const lines: string[] = [];
    const digest = (message: string | undefined) =>
      stripVTControlCharacters(message ?? 'failed').split('\n').slice(0, 6).join('\n    ').slice(0, 1200);
    for (const module of modules) {
      // A suite whose set-up failed runs none of its tests: its own error is the cause.
      for (const error of module.errors()) lines.push(`  ${module.relativeModuleId}\n    ${digest(error.message)}`);
      for (const test of module.children.allTests('failed')) {
        lines.push(`  ${module.relativeModuleId} › ${test.fullName}\n    ${digest(test.result().errors?.[0]?.message)}`);
      }
    }
    if (lines.length) console.log(`\nfailed end-to-end tests:\n${lines.join('\n')}\n`);
  }
}
