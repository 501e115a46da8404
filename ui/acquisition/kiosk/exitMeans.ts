// Which ways of proving who they are the staff exit offers, by the providers linked to the
// identity user and the platform (Linux takes macOS's ways).
import { isMacosLike } from '../../frame/platform/platformInfo';

export interface ExitMeans {
  emailForm: boolean;
  divider: boolean;
  google: boolean;
  apple: boolean;
}

const GOOGLE_PLATFORMS = ['ios', 'android', 'macos', 'windows', 'web'];
const APPLE_PLATFORMS = ['ios', 'macos', 'web'];

export function exitMeans(providerIds: readonly string[], platform: string): ExitMeans {
  const system = isMacosLike(platform) ? 'macos' : platform;
  const password = providerIds.includes('password');
  const hasGoogle = providerIds.includes('google.com');
  const hasApple = providerIds.includes('apple.com');
  const google = hasGoogle && GOOGLE_PLATFORMS.includes(system);
  const apple = hasApple && APPLE_PLATFORMS.includes(system);
  return {
    emailForm: password || (!hasGoogle && !hasApple && system !== 'macos' && system !== 'windows'),
    // Only between the form and a button that is actually there.
    divider: password && (google || apple),
    google,
    apple,
  };
}
