import { describe, expect, it } from 'vitest';
import { ApiError } from '../api/apiError';
import { isEmailNotVerified, retryAfterSeconds, sanitizeCode } from './codeHelpers';

describe('retryAfterSeconds', () => {
  it.each<[string, unknown, number | undefined]>([
    ['429 with 12.2', new ApiError('Slow down', { status: 429, body: { retryAfterSeconds: 12.2 } }), 13],
    ['429 with 30', new ApiError('Slow down', { status: 429, body: { retryAfterSeconds: 30 } }), 30],
    ['429 with 0', new ApiError('Slow down', { status: 429, body: { retryAfterSeconds: 0 } }), 60],
    ['429 with -4', new ApiError('Slow down', { status: 429, body: { retryAfterSeconds: -4 } }), 60],
    ['429 with a text', new ApiError('Slow down', { status: 429, body: { retryAfterSeconds: '12' } }), 60],
    ['429 without the member', new ApiError('Slow down', { status: 429, body: {} }), 60],
    ['429 without a body', new ApiError('Slow down', { status: 429 }), 60],
    ['a plain object of status 429', { status: 429, body: { retryAfterSeconds: 1.01 } }, 2],
    ['500', new ApiError('Broken', { status: 500, body: { retryAfterSeconds: 5 } }), undefined],
    ['no status', new Error('offline'), undefined],
    ['a text', 'too many', undefined],
    ['null', null, undefined],
  ])('%s → %s', (_name, error, seconds) => {
    expect(retryAfterSeconds(error)).toBe(seconds);
  });
});

describe('sanitizeCode', () => {
  it.each([
    ['12 34-567', '123456'],
    ['abc', ''],
    ['０１２3', '3'],
    ['9876543210', '987654'],
    ['', ''],
  ])('%s → %s', (text, code) => {
    expect(sanitizeCode(text)).toBe(code);
  });
});

describe('isEmailNotVerified', () => {
  it.each<[unknown, boolean]>([
    [new ApiError('Verify first', { status: 403, code: 'EMAIL_NOT_VERIFIED' }), true],
    [{ code: 'EMAIL_NOT_VERIFIED' }, true],
    [{ code: 'email_not_verified' }, false],
    [new ApiError('Verify first', { status: 403 }), false],
    ['EMAIL_NOT_VERIFIED', false],
    [undefined, false],
  ])('%o → %s', (error, expected) => {
    expect(isEmailNotVerified(error)).toBe(expected);
  });
});
