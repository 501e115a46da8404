// Where an update offer comes from: the shell's self-updater on the desktop, the cloud
// API's version check on the store platforms, nothing elsewhere.
import { invoke } from '../bridge';
import { apiV2, type Api } from '../api/apiClient';
import { getAppVersion, getPlatform, isMacosLike, openExternal } from '../platform/platformInfo';

export interface UpdateOffer {
  version: string;
  notes: string | null;
  required: boolean;
  install(): Promise<void>;
}

/** What "plugin:updater|check" answers for an available update. */
interface NativeUpdate {
  rid: number;
  version?: string;
  body?: string | null;
  rawJson?: Record<string, unknown> | null;
}

interface VersionCheck {
  latestVersion?: string;
  releaseNotes?: string | null;
  updateAvailable?: boolean;
  updateRequired?: boolean;
  usesStore?: boolean;
  storeUrl?: string;
}

export async function nativeUpdateOffer(call: typeof invoke = invoke): Promise<UpdateOffer | null> {
  const update = await call<NativeUpdate | null>('plugin:updater|check');
  if (!update) return null;
  return {
    version: typeof update.version === 'string' ? update.version : '',
    notes: typeof update.body === 'string' ? update.body : null,
    // Only the JSON value true makes an update mandatory; the text "true" does not.
    required: update.rawJson?.required === true,
    async install() {
      await call('plugin:updater|download_and_install', { rid: update.rid });
      await call('plugin:process|restart');
    },
  };
}

export async function storeUpdateOffer(
  platform: string,
  api: Api = apiV2,
  runningVersion: () => Promise<string> = getAppVersion,
  open: (url: string) => Promise<void> = openExternal,
): Promise<UpdateOffer | null> {
  const current = await runningVersion();
  if (!current) return null;
  const answer = (await api.get(`/app-versions/${encodeURIComponent(platform)}`, { current })) as VersionCheck | null;
  if (!answer || answer.usesStore !== true || !answer.storeUrl) return null;
  if (answer.updateAvailable !== true && answer.updateRequired !== true) return null;
  const storeUrl = answer.storeUrl;
  return {
    version: typeof answer.latestVersion === 'string' ? answer.latestVersion : '',
    notes: typeof answer.releaseNotes === 'string' ? answer.releaseNotes : null,
    required: answer.updateRequired === true,
    install: () => open(storeUrl),
  };
}

/** The check for this platform, or null when it has none. */
export function updateCheckFor(platform: string = getPlatform()): (() => Promise<UpdateOffer | null>) | null {
  if (isMacosLike(platform)) return () => nativeUpdateOffer();
  if (platform === 'ios' || platform === 'android' || platform === 'windows') return () => storeUpdateOffer(platform);
  return null;
}
