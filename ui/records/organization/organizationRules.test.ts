import { describe, expect, it } from 'vitest';
import { addressLines, addressFrom, emptyAddress } from './addressService';
import { failureText } from './failureText';
import { buildOrganizationMember, initialsOf, listFrom, memberEmail, memberName, roleBadgeLook, shortDate } from './organizationMember';
import { abilitiesOf, canChangeRoleOf, canRemove, removeHint, viewerKind } from './organizationRoles';
import { inviteeName } from './organizationService';

describe('the member builder', () => {
  it.each([
    [
      'flat',
      { id: 7, organization_id: 3, user_id: 21, role: 'admin', user_name: 'Ada Admin', user_email: 'ada@c.test' },
      { id: 7, organization_id: 3, user_id: 21, role: 'admin', user_name: 'Ada Admin', user_email: 'ada@c.test', user: { id: 21, full_name: 'Ada Admin', email: 'ada@c.test' } },
    ],
    [
      'nested',
      { id: 8, organization_id: '3', role: 'member', user: { id: 22, full_name: 'Max', email: 'max@c.test' } },
      { id: 8, organization_id: 3, user_id: 8, role: 'member', user_name: 'Max', user_email: 'max@c.test', user: { id: 22, full_name: 'Max', email: 'max@c.test' } },
    ],
    ['nested without a record id', { user: { id: 22, full_name: '', email: '' } }, { id: 22, organization_id: 0, user_id: 22, role: 'member', user: { id: 22 } }],
    ['full_name and email members', { user_id: 5, full_name: 'Flo', email: 'flo@c.test', role: 'Owner' }, { id: 5, organization_id: 0, user_id: 5, role: 'Owner', user_name: 'Flo', user_email: 'flo@c.test', user: { id: 5, full_name: 'Flo', email: 'flo@c.test' } }],
    ['nothing at all', null, { id: 0, organization_id: 0, user_id: 0, role: 'member', user: {} }],
  ])('%s', (_name, wire, built) => {
    expect(buildOrganizationMember(wire)).toEqual(built);
  });

  it.each([
    [{ user_id: 9 }, 'Member #9', 'No email', 'M#'],
    [{ user_id: 9, user_email: 'x@c.test' }, 'x@c.test', 'x@c.test', 'X@'],
    [{ user_id: 9, user: { email: 'n@c.test', full_name: 'Nora Nell Nye' } }, 'Nora Nell Nye', 'n@c.test', 'NN'],
  ])('name, e-mail and initials of %j', (wire, name, email, initials) => {
    const member = buildOrganizationMember(wire);
    expect([memberName(member), memberEmail(member), initialsOf(memberName(member))]).toEqual([name, email, initials]);
  });

  it('lists come bare or under their key; anything else is empty', () => {
    expect(listFrom([1], 'users')).toEqual([1]);
    expect(listFrom({ users: [1, 2] }, 'users')).toEqual([1, 2]);
    expect(listFrom({ members: [1] }, 'users')).toEqual([]);
    expect(listFrom('x', 'users')).toEqual([]);
  });
});

describe('display rules', () => {
  it.each([
    ['   ', '??'],
    ['ann', 'AN'],
    [' ann  lee  x ', 'AL'],
  ])('initials of %j: %s', (text, initials) => expect(initialsOf(text)).toBe(initials));

  it('dates: absent, unreadable, readable', () => {
    expect(shortDate(undefined)).toBe('N/A');
    expect(shortDate('soon')).toBe('soon');
    expect(shortDate('2026-03-04T12:00:00Z')).toBe(new Date('2026-03-04T12:00:00Z').toLocaleDateString());
  });

  it.each([
    ['OWNER', '#000000', '#ffffff'],
    ['admin', '#e0e7ff', '#3730a3'],
    ['viewer', '#f1f1f5', '#1d1d1f'],
  ])('badge of %s', (role, background, color) => expect(roleBadgeLook(role)).toEqual({ background, color }));

  it.each([
    [{ address: '1 Congress Ave', city: 'Austin', state: 'TX', zip: '78701', country: 'United States' }, ['1 Congress Ave', 'Austin, TX 78701', 'United States']],
    [{ address: '', city: '', state: 'TX', zip: '', country: '' }, ['TX']],
    [{ address: '', city: 'Austin', state: '', zip: '78701', country: '' }, ['Austin, 78701']],
    [emptyAddress(), []],
  ])('address lines of %j', (address, lines) => expect(addressLines(address)).toEqual(lines));

  it('an answer without an address is the empty address', () => {
    expect(addressFrom({})).toEqual(emptyAddress());
    expect(addressFrom({ address: { city: 'Austin', zip: 5 } })).toEqual({ ...emptyAddress(), city: 'Austin' });
  });

  it.each([
    [new Error('Server said no'), 'Server said no'],
    [new Error(''), 'Fallback.'],
    ['a string', 'Unexpected error.'],
    [undefined, 'Unexpected error.'],
  ])('failure text of %j', (error, text) => expect(failureText(error, 'Fallback.')).toBe(text));

  it.each([
    ['ann@c.test', ' Ann Lee ', 'Ann Lee'],
    ['ann@c.test', '  ', 'ann'],
    ['@c.test', undefined, '@c.test'],
  ])('invitee name of %s / %j', (email, name, sent) => expect(inviteeName(email, name)).toBe(sent));
});

describe('roles and abilities', () => {
  it.each([
    ['Owner', 'owner'],
    ['MEMBER', 'member'],
    ['admin', 'manager'],
    ['viewer', 'manager'],
    [null, 'manager'],
  ] as const)('%s acts as %s', (role, kind) => expect(viewerKind(role)).toBe(kind));

  it.each([
    ['owner', { editName: true, editAddress: true, manageInvitations: true, changeRoles: true, removeMembers: true, deleteOrganization: true, leave: false }],
    ['manager', { editName: true, editAddress: false, manageInvitations: true, changeRoles: true, removeMembers: true, deleteOrganization: false, leave: true }],
    ['member', { editName: false, editAddress: false, manageInvitations: false, changeRoles: false, removeMembers: false, deleteOrganization: false, leave: true }],
  ] as const)('%s', (kind, abilities) => expect(abilitiesOf(kind)).toEqual(abilities));

  const owner = buildOrganizationMember({ id: 1, user_id: 10, role: 'OWNER' });
  const self = buildOrganizationMember({ id: 2, user_id: 20, role: 'admin' });
  const other = buildOrganizationMember({ id: 3, user_id: 30, role: 'member' });
  it.each([
    ['manager', owner, false, 'You cannot remove the owner'],
    ['manager', self, false, 'You cannot remove yourself.'],
    ['manager', other, true, 'Remove member'],
    ['owner', other, true, 'Remove member'],
    ['member', other, false, 'Remove member'],
  ] as const)('%s on %j', (kind, member, allowed, hint) => {
    expect(canChangeRoleOf(kind, member, 20)).toBe(allowed);
    expect(canRemove(kind, member, 20)).toBe(allowed);
    expect(removeHint(member, 20)).toBe(hint);
  });
});
