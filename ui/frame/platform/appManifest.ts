// The interface's build manifest; only its version is read at run time.
import { version } from '../../../package.json';

export interface AppManifestInfo {
  readonly version: string;
}

export const AppManifest: AppManifestInfo = Object.freeze({ version });
