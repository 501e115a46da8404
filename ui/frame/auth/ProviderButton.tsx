// The look of a provider's sign-in button: its mark and label, or the spinner while signing in.
import type { ReactNode } from 'react';
import { AppButton } from '../kit/controls/AppButton';
import { SIGNING_IN_TEXT } from './signInButtonProps';

export interface ProviderButtonProps {
  label: string;
  mark: ReactNode;
  /** The session actions' flag: spinner and "Signing in...". */
  loading: boolean;
  /** The button's own attempt runs. */
  busy: boolean;
  onPress(): void;
  testId: string;
}

export function ProviderButton({ label, mark, loading, busy, onPress, testId }: ProviderButtonProps) {
  return (
    <AppButton
      severity="secondary"
      className="sign-in-provider-button"
      loading={loading}
      disabled={busy}
      onClick={onPress}
      data-testid={testId}
    >
      {loading ? null : mark}
      <span>{loading ? SIGNING_IN_TEXT : label}</span>
    </AppButton>
  );
}
