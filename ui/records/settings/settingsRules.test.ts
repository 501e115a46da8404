import { describe, expect, it } from 'vitest';
import { ApiError } from '../../frame/api/apiError';
import { confirmsDeletion, countedBlockers, deletionFailure } from './accountDeletion';
import { passwordChangeError, passwordProblem } from './passwordChange';
import { hourMinute, monthDayYear, nameInitials, profileProblem } from './profileRules';
import { joinedLine, shareTitle } from './ReferralCard';

describe('account deletion', () => {
  it.each([
    ['DELETE', true],
    [' delete ', true],
    ['Delete', true],
    ['DELETED', false],
    ['', false],
  ])('%j confirms: %s', (typed, ok) => expect(confirmsDeletion(typed)).toBe(ok));

  const open = { code: 'OPEN_DEVICE_ORDER', organizationId: 4, organizationName: 'Riverside' };
  it.each([
    ['one open order', [open], [open]],
    ['other codes', [{ code: 'OWNS_CLINIC', organizationName: 'X' }], []],
    ['no name', [{ code: 'OPEN_DEVICE_ORDER', organizationId: 4 }], []],
    ['a number for a name', [{ code: 'OPEN_DEVICE_ORDER', organizationName: 5 }], []],
    ['not objects', ['OPEN_DEVICE_ORDER', null], []],
    ['not a list', { code: 'OPEN_DEVICE_ORDER' }, []],
  ])('blockers counted with %s', (_name, blockers, counted) => expect(countedBlockers(blockers)).toEqual(counted));

  it.each([
    ['blocked with a counted blocker', new ApiError('Settle billing first.', { code: 'ACCOUNT_DELETION_BLOCKED', body: { blockers: [open] } }), { blockers: [open], text: '' }],
    ['blocked with other codes only', new ApiError('Settle billing first.', { code: 'ACCOUNT_DELETION_BLOCKED', body: { blockers: [{ code: 'X' }] } }), { blockers: [], text: 'Settle billing first.' }],
    ['another failure', new ApiError('Server down'), { blockers: [], text: 'Server down' }],
    ['a non-error', 'boom', { blockers: [], text: 'Failed to delete your account. Please try again.' }],
  ])('%s', (_name, error, shown) => expect(deletionFailure(error)).toEqual(shown));
});

describe('changing the password', () => {
  const good = { current: 'old-password', next: 'new-password', confirm: 'new-password' };
  it.each([
    [{ ...good, current: '' }, 'a@b.co', 'Please enter your current password.'],
    [{ ...good, next: 'short', confirm: 'short' }, 'a@b.co', 'New password must be at least 8 characters.'],
    [{ ...good, next: 'old-password', confirm: 'old-password' }, 'a@b.co', 'New password must be different from your current password.'],
    [{ ...good, confirm: 'new-passwore' }, 'a@b.co', 'New password and confirmation do not match.'],
    [good, null, 'No authenticated user found. Please sign in again.'],
    [good, 'a@b.co', null],
  ])('%j with %s', (form, email, problem) => expect(passwordProblem(form, email)).toBe(problem));

  it.each([
    [new Error('Firebase: Error (auth/invalid-credential).'), 'Your current password is incorrect. Please try again.'],
    [new Error('auth/wrong-password'), 'Your current password is incorrect. Please try again.'],
    [new Error('auth/requires-recent-login'), 'Please sign in again before changing your password.'],
    [new Error('auth/weak-password'), 'The new password is too weak. Please choose a stronger one.'],
    [new Error('Network down'), 'Network down'],
    [new Error(''), 'Failed to update password. Please try again.'],
    [42, 'Failed to update password. Please try again.'],
  ])('%s gives %j', (error, text) => expect(passwordChangeError(error)).toBe(text));
});

describe('profile and card texts', () => {
  it.each([
    ['   ', 'Ada', 'Please enter your name.'],
    ['x'.repeat(256), 'Ada', 'Name must be 255 characters or fewer.'],
    [' Ada ', 'Ada  ', 'Your name has not changed.'],
    ['Ada Lovelace', 'Ada', null],
  ])('%j over %j', (typed, stored, problem) => expect(profileProblem(typed, stored)).toBe(problem));

  it('dates and initials', () => {
    expect(monthDayYear('2026-01-05T15:07:00')).toBe('Jan 05, 2026');
    expect(hourMinute('2026-01-05T15:07:00')).toBe('3:07 PM');
    expect(hourMinute('2026-01-05T00:05:00')).toBe('12:05 AM');
    expect(monthDayYear(null)).toBe('—');
    expect(nameInitials('ada  king lovelace')).toBe('AK');
  });

  it.each([
    [0, 'No clinics have joined with your link yet'],
    [1, '1 clinic has joined with your link'],
    [3, '3 clinics have joined with your link'],
  ])('%i joined', (count, line) => expect(joinedLine(count)).toBe(line));

  it('share titles', () => {
    expect(shareTitle('Riverside')).toBe('Riverside invited you to Velmora');
    expect(shareTitle('')).toBe("You've been invited to Velmora");
  });
});
