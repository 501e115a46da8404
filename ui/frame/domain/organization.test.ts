import { describe, expect, it } from 'vitest';
import { buildOrganization } from './organization';

describe('buildOrganization', () => {
  it.each([
    [null, { id: null, name: '' }],
    [{ id: 3, name: 'C', role: 'Owner', other: 1 }, { id: 3, name: 'C', role: 'Owner' }],
    [{ id: 4 }, { id: 4, name: '' }],
  ])('%o', (record, organization) => {
    expect(buildOrganization(record)).toEqual(organization);
  });
});
