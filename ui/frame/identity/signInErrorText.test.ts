import { describe, expect, it } from 'vitest';
import { FirebaseError } from 'firebase/app';
import {
  asError,
  identityErrorCode,
  isSignInCancellation,
  SIGN_IN_ERROR_TEXTS,
  signInError,
  signInErrorMessage,
} from './signInErrorText';

const coded = (code: string, message = 'x') => Object.assign(new Error(message), { code });

describe('identityErrorCode', () => {
  it.each([
    [coded('AUTH/WRONG-PASSWORD'), 'auth/wrong-password'],
    [new FirebaseError('auth/user-disabled', 'Firebase: Error (auth/user-disabled).'), 'auth/user-disabled'],
    [new Error('Firebase: Error (AUTH/User-Disabled).'), 'auth/user-disabled'],
    ['native said (auth/too-many-requests) and (auth/other)', 'auth/too-many-requests'],
    [{ code: 'storage/x', message: '(auth/user-disabled)' }, undefined],
    [coded('storage/unknown', 'Firebase: Error (auth/user-disabled).'), 'auth/user-disabled'],
    [new Error('no code (auth/) here'), undefined],
    [42, undefined],
  ])('%o → %s', (error, code) => {
    expect(identityErrorCode(error)).toBe(code);
  });
});

describe('signInErrorMessage', () => {
  it.each(Object.entries(SIGN_IN_ERROR_TEXTS))('%s has its text', (code, text) => {
    expect(signInErrorMessage(coded(code.toUpperCase()))).toBe(text);
  });

  it.each([
    ['a provider message carrying the code', new Error('Firebase: Error (auth/user-disabled).'), undefined, undefined, 'This account has been disabled. Please contact your administrator.'],
    ['an unknown auth code', coded('auth/internal-error', 'Firebase: internal'), 'google', undefined, "We couldn't verify your Google account. Please try again."],
    ['an unknown code in parentheses, no provider', new Error('odd (auth/quota-exceeded)'), undefined, undefined, "We couldn't complete your sign in. Please try again."],
    ['a plain message', new Error('No idToken returned from Google'), 'google', undefined, 'No idToken returned from Google'],
    ['a plain text', '  Server said no  ', 'apple', undefined, 'Server said no'],
    ['a "firebase:" prefix', new Error('FIREBASE: something'), 'email', undefined, "We couldn't verify your email. Please try again."],
    ['an empty message', new Error('   '), 'apple', undefined, "We couldn't verify your Apple ID. Please try again."],
    ['neither error nor text', { reason: 1 }, undefined, undefined, "We couldn't complete your sign in. Please try again."],
    ['an explicit fallback', 17, 'google', 'Try later.', 'Try later.'],
  ] as const)('%s', (_name, error, provider, fallback, text) => {
    expect(signInErrorMessage(error, provider, fallback)).toBe(text);
  });

  it('signInError wraps the text; asError keeps errors', () => {
    expect(signInError(coded('auth/invalid-email'), 'email').message).toBe('Please enter a valid email address.');
    const e = new Error('a');
    expect(asError(e)).toBe(e);
    expect(asError('b').message).toBe('b');
    expect(asError(null).message).toBe('Unknown error during sign-in.');
  });
});

describe('isSignInCancellation', () => {
  it.each([
    [coded('AUTH/POPUP-CLOSED-BY-USER'), true],
    [coded('auth/cancelled-popup-request'), true],
    [{ code: 'auth/user-cancelled' }, true],
    ['user_cancelled', true],
    [new Error('Sign-in was Canceled by the user'), true],
    [new Error('CANCELLING'), true],
    ['canceling now', true],
    [new Error('The operation couldn’t be completed. (com.apple.AuthenticationServices.AuthorizationError error 1001.)'), true],
    [new Error('(com.apple.AuthenticationServices.WebAuthenticationSession error 1.)'), true],
    [new Error('WebAuthenticationSession error 1'), true],
    [new Error('ends in WebAuthenticationSession error 10'), false],
    [new Error('WebAuthenticationSession error 1a'), false],
    [new Error('GIDSignInErrorDomain error -5'), true],
    [new Error('androidx.credentials.exceptions.GetCredentialCancellationException: x'), true],
    [coded('auth/user-disabled'), false],
    [{ what: 'no' }, false],
    [undefined, false],
  ])('%o → %s', (error, cancelled) => {
    expect(isSignInCancellation(error)).toBe(cancelled);
  });
});
