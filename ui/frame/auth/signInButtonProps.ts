// What the pages pass to the Google and Apple buttons.
import type { SessionServices } from '../session/useSessionActions';

export interface SignInButtonProps {
  /** Called first on every press. */
  onAttemptStart?: () => void;
  /** Called with an error whose message is to be shown. */
  onError?: (error: Error) => void;
  /** Replaces page services (tests). */
  services?: Partial<SessionServices>;
}

export const SIGNING_IN_TEXT = 'Signing in...';
