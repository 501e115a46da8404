// Types of the identity emulator helpers for the TypeScript tests.
export const DEFAULT_PROJECT: string;
export function freePort(): Promise<number>;

export class EmulatorAdmin {
  constructor(url: string, projectId?: string);
  call(method: string, route: string, body?: unknown): Promise<unknown>;
  readonly url: string;
  readonly projectId: string;
  setImprovedEmailPrivacy(enabled: boolean): Promise<unknown>;
  config(): Promise<{ signIn: { allowDuplicateEmails: boolean }; emailPrivacyConfig: { enableImprovedEmailPrivacy: boolean } }>;
  resetAccounts(): Promise<unknown>;
  updateAccount(localId: string, changes: Record<string, unknown>): Promise<unknown>;
  oobCodes(): Promise<{ oobCodes: { email: string; oobCode: string; oobLink: string; requestType: string }[] }>;
}

export interface RunningEmulator extends EmulatorAdmin {
  port: number;
  stop(): Promise<void>;
  output(): string;
}

export function startAuthEmulator(options?: {
  port?: number;
  projectId?: string;
  /** Keep the accounts in this folder across restarts (read at start, written at stop). */
  dataDir?: string;
  log?: (line: string) => void;
}): Promise<RunningEmulator>;
