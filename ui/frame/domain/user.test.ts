import { describe, expect, it } from 'vitest';
import { buildUser, emptyUser } from './user';

describe('buildUser', () => {
  it('copies only the fields the record has; password_reset_required defaults to false', () => {
    expect(buildUser({ id: 1, email: 'a@b.c', extra: 'x' })).toEqual({ id: 1, email: 'a@b.c', password_reset_required: false });
    const user = buildUser({ id: 1 });
    expect('system_role' in user).toBe(false);
    expect(buildUser({ id: 2, password_reset_required: true, system_role: 'tester', active: false })).toEqual({
      id: 2,
      password_reset_required: true,
      system_role: 'tester',
      active: false,
    });
  });

  it('builds the empty user from null', () => {
    expect(buildUser(null)).toEqual(emptyUser());
    expect(buildUser(null).id).toBeNull();
    expect(buildUser(null).system_role).toBe('user');
  });
});
