// The interface's part of the content-security policy its documents are served with: the
// origins it connects to, which follow from its build settings. The build writes them to
// "content-policy.json"; the shell's in-process scheme reads that file, adds the scripts'
// hashes and the rest of the policy, and lets a test build put its own settings' origins
// in place of the built-in ones (each entry names the setting it comes from).
import type { Plugin } from 'vite';

export const CONTENT_POLICY_FILE = 'content-policy.json';

/** The settings that name a server the interface calls: the cloud API, its health probe, the sign-in origin, the identity emulator. */
export const CONNECT_SETTINGS = ['VITE_API_BASE', 'VITE_HEALTH_URL', 'VITE_AUTH_ORIGIN', 'VITE_AUTH_EMULATOR_URL'] as const;

/** The hosted identity provider's endpoints (sign-in and token refresh), when no emulator stands in. */
export const IDENTITY_ORIGINS = ['https://identitytoolkit.googleapis.com', 'https://securetoken.googleapis.com'];

export interface ConnectEntry {
  /** The build setting the origin comes from; a test build may give its own value. */
  setting?: string;
  /** Empty when the setting is unset. */
  origin: string;
}

function originOf(value: string | undefined): string {
  if (!value) return '';
  try {
    const url = new URL(value);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.origin : '';
  } catch {
    return '';
  }
}

export function connectEntries(env: Record<string, string | undefined>): ConnectEntry[] {
  return [
    ...CONNECT_SETTINGS.map((setting) => ({ setting, origin: originOf(env[setting]) })),
    ...IDENTITY_ORIGINS.map((origin) => ({ origin })),
  ];
}

/** Writes the file beside the built interface. */
export function contentPolicy(env: Record<string, string | undefined>): Plugin {
  return {
    name: 'velmora-content-policy',
    apply: 'build',
    generateBundle() {
      this.emitFile({ type: 'asset', fileName: CONTENT_POLICY_FILE, source: `${JSON.stringify({ connect: connectEntries(env) }, null, 2)}\n` });
    },
  };
}
