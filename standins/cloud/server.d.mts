// Types of the stand-in's Node API for the TypeScript tests that drive it.
export interface Fault {
  method?: string;
  /** Request path or route pattern ("/api/patient/:id"). */
  path: string;
  status?: number;
  /** A text body is sent as is (HTML by default); anything else as JSON. */
  body?: unknown;
  contentType?: string;
  delayMs?: number;
  hang?: boolean;
  drop?: boolean;
  times?: number;
}

export interface LogEntry {
  method: string;
  path: string;
  query: Record<string, string>;
  origin?: string;
  contentType?: string;
  hasAuthorization: boolean;
  uid?: string;
  body?: unknown;
  status?: number;
  fault?: string;
  at: number;
}

export interface Collection<T = Record<string, unknown>> {
  insert(record: Partial<T>): T;
  get(id: number | string): T | undefined;
  find(predicate: (row: T) => boolean): T | undefined;
  filter(predicate?: (row: T) => boolean): T[];
  update(id: number | string, changes: Partial<T>): T | undefined;
  remove(id: number | string): boolean;
  removeWhere(predicate: (row: T) => boolean): void;
}

export type Seed = Record<string, Record<string, unknown>[]>;

export interface CloudStore {
  reset(seed?: Seed): void;
  seed(seed?: Seed): void;
  snapshot(): StoreSnapshot;
  restore(snapshot: StoreSnapshot): void;
  collection<T = Record<string, unknown>>(name: string): Collection<T & { id: number }>;
}

export interface RouteContext {
  method: string;
  path: string;
  query: URLSearchParams;
  params: Record<string, string>;
  body: unknown;
  auth?: { uid: string; email?: string; emailVerified: boolean; claims: Record<string, unknown> };
  store: CloudStore;
  now: () => number;
  settings: CloudSettings;
  codes: CodeBook;
}

export interface CloudSettings {
  /** Device lease life without a renewal (30000 ms when unset). */
  leaseTtlMs?: number;
  /** Scans one dashboard overview reads before it answers `truncated` (5000 when unset). */
  dashboardReadLimit?: number;
  /** Started with the admin routes; the test hooks answer only then. */
  admin?: boolean;
}

export type CodePurpose = 'verify-email' | 'password-reset';

export interface CodePolicy {
  cooldownSeconds: number;
  lifeSeconds: number;
  tries: number;
}

export interface CodeBook {
  policy: CodePolicy;
  /** The code last sent for the purpose and address (as the mailbox would show it). */
  last(purpose: CodePurpose, email: string): string | undefined;
  /** Moves the last code's sending time back by that many seconds; false without a code. */
  age(purpose: CodePurpose, email: string, seconds: number): boolean;
}

export interface Router {
  add(method: string, pattern: string, handler: (ctx: RouteContext) => unknown, options?: { auth?: boolean }): Router;
  get(pattern: string, handler: (ctx: RouteContext) => unknown, options?: { auth?: boolean }): Router;
  post(pattern: string, handler: (ctx: RouteContext) => unknown, options?: { auth?: boolean }): Router;
  put(pattern: string, handler: (ctx: RouteContext) => unknown, options?: { auth?: boolean }): Router;
  patch(pattern: string, handler: (ctx: RouteContext) => unknown, options?: { auth?: boolean }): Router;
  delete(pattern: string, handler: (ctx: RouteContext) => unknown, options?: { auth?: boolean }): Router;
}

export interface ProviderOutcome {
  account?: { sub: string; email: string; name?: string };
  error?: string;
  hold?: boolean;
}

export interface ProviderControl {
  next(provider: 'google' | 'apple', outcome: ProviderOutcome): void;
  requests: { provider: 'google' | 'apple'; query: Record<string, string> }[];
  clear(): void;
}

export interface Cloud {
  url: string;
  /** The sign-in web origin (its own port). */
  authOrigin: string;
  /** The fake Google and Apple authorization pages (their own port). */
  providersUrl: string;
  providers: ProviderControl;
  allowReturnOrigin(origin: string): void;
  port: number;
  projectId: string;
  store: CloudStore;
  codes: CodeBook;
  faults: { add(fault: Fault): unknown; clear(): void };
  log: LogEntry[];
  router: Router;
  settings: CloudSettings;
  close(): Promise<void>;
}

export const DEFAULT_ORIGINS: string[];

export function startCloud(options?: {
  port?: number;
  host?: string;
  projectId?: string;
  seed?: Seed;
  origins?: string[];
  admin?: boolean;
  now?: () => number;
  leaseTtlMs?: number;
  signIn?: {
    /** The identity emulator: the token exchanges and the account routes change its accounts. */
    identityUrl?: string;
    authPort?: number;
    providersPort?: number;
    returnOrigins?: string[];
    clients?: { googleClientId?: string; appleServicesId?: string };
  };
  codePolicy?: Partial<CodePolicy>;
  /** Called with every one-time code the stand-in "e-mails" (`make run` prints them). */
  onCodeSent?: (sent: { purpose: string; email: string; code: string }) => void;
  /** Data kept from an earlier run (`CloudStore.snapshot`), in place of the seed. */
  snapshot?: StoreSnapshot;
  /** Called after every request that may have changed the data. */
  onChange?: () => void;
}): Promise<Cloud>;

export type StoreSnapshot = Record<string, { nextId: number; rows: Record<string, unknown>[] }>;

export const SIGN_IN_CLIENTS: { googleClientId: string; appleServicesId: string };
