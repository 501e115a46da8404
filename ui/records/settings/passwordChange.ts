// The change-password form's rules and the texts of the identity provider's refusals.
import { MIN_PASSWORD_LENGTH } from '../../frame/auth/emailRule';
import { messageOr } from '../organization/failureText';

export interface PasswordForm {
  current: string;
  next: string;
  confirm: string;
}

/** The first failing rule's text, or null when the form may be sent. */
export function passwordProblem(form: PasswordForm, email: string | null): string | null {
  if (form.current === '') return 'Please enter your current password.';
  if (form.next.length < MIN_PASSWORD_LENGTH) return 'New password must be at least 8 characters.';
  if (form.next === form.current) return 'New password must be different from your current password.';
  if (form.confirm !== form.next) return 'New password and confirmation do not match.';
  if (!email) return 'No authenticated user found. Please sign in again.';
  return null;
}

export function passwordChangeError(error: unknown): string {
  const message = error instanceof Error ? error.message : '';
  if (message.includes('invalid-credential') || message.includes('wrong-password')) return 'Your current password is incorrect. Please try again.';
  if (message.includes('requires-recent-login')) return 'Please sign in again before changing your password.';
  if (message.includes('weak-password')) return 'The new password is too weak. Please choose a stronger one.';
  return messageOr(error, 'Failed to update password. Please try again.');
}
