// The one e-mail rule and password length of every sign-in form.
export const MIN_PASSWORD_LENGTH = 8;

// Characters other than blank and "@", an "@", such characters, a ".", such characters; nothing else.
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** Tests the text as given: a blank before or after the address breaks the rule. */
export function isValidEmail(text: string): boolean {
  return EMAIL.test(text);
}

export const INVALID_EMAIL_TEXT = 'Please enter a valid email address.';
export const SHORT_PASSWORD_TEXT = 'Password must be at least 8 characters.';
export const PASSWORDS_DIFFER_TEXT = 'The passwords do not match.';
