import { describe, expect, it } from 'vitest';
import { effectiveScanDuration } from './scanDurationRule';

describe('effectiveScanDuration', () => {
  it.each<[number, Record<string, unknown>, number]>([
    [240, { id: 1, system_role: 'user' }, 90],
    [240, { id: 1, system_role: 'tester' }, 240],
    [240, { id: 1, system_role: 'admin' }, 240],
    [240, { id: null, system_role: 'admin' }, 90],
    [90, { id: 1, system_role: 'admin' }, 90],
  ])('effectiveScanDuration(%i, %j) is %i', (setting, user, expected) => {
    expect(effectiveScanDuration(setting, user)).toBe(expected);
  });
});
