// Where the interface runs, and how it opens links outside the application.
import { invoke } from '../bridge';
import { AppManifest } from './appManifest';

/** What the shell's operating-system service publishes before any page script runs. */
export interface OsInfoGlobal {
  platform?: string;
  os_type?: string;
  family?: string;
  version?: string;
  arch?: string;
  exe_extension?: string;
  eol?: string;
}

declare global {
  interface Window {
    __velmoraOs?: OsInfoGlobal;
  }
}

/** Name of the page global injected by the shell at document start. */
export const OS_GLOBAL = '__velmoraOs';

/** "macos", "windows", "linux", "ios", "android", another name the shell reports, or "web". */
export function getPlatform(): string {
  try {
    if (typeof window === 'undefined') return 'web';
    const platform = window.__velmoraOs?.platform;
    return typeof platform === 'string' && platform !== '' ? platform : 'web';
  } catch {
    return 'web';
  }
}

export function isWeb(platform: string = getPlatform()): boolean {
  return platform === 'web';
}

export function isMobileApp(platform: string = getPlatform()): boolean {
  return platform === 'ios' || platform === 'android';
}

/**
 * The desktop program on Linux is the same product as the one on macOS: every
 * behaviour written for "macos" applies to "linux" too. Branch on this, never on
 * the platform text itself.
 */
export function isMacosLike(platform: string = getPlatform()): boolean {
  return platform === 'macos' || platform === 'linux';
}

/** Platforms that always use the desktop frame, whatever the window size. */
export function isDesktopPlatform(platform: string = getPlatform()): boolean {
  return isMacosLike(platform) || platform === 'windows';
}

export async function getAppVersion(): Promise<string> {
  if (isWeb()) return AppManifest.version;
  try {
    const answer = await invoke<unknown>('plugin:app|version');
    return typeof answer === 'string' && answer !== '' ? answer : AppManifest.version;
  } catch {
    return AppManifest.version;
  }
}

export interface OpenExternalOptions {
  sameTab?: boolean;
}

const SAME_WINDOW_SCHEMES = /^(mailto|tel|sms):/i;

/** Opens a URL in the system's default handler (shell) or the browser (web). */
export async function openExternal(url: string, options: OpenExternalOptions = {}): Promise<void> {
  if (!isWeb()) {
    await invoke('plugin:opener|open_url', { url });
    return;
  }
  if (options.sameTab || SAME_WINDOW_SCHEMES.test(url.trim())) {
    window.location.assign(url);
    return;
  }
  // A "noopener" open answers null whether or not the window opened, so only a
  // thrown refusal can be told apart; treating null as refused would open the
  // link twice (new window and this one).
  try {
    window.open(url, '_blank', 'noopener,noreferrer');
  } catch {
    window.location.assign(url);
  }
}

export const PlatformInfo = {
  getPlatform,
  isWeb,
  isMobileApp,
  isMacosLike,
  isDesktopPlatform,
  getAppVersion,
  openExternal,
} as const;
