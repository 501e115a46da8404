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
  codes: CodeBook;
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

export interface Cloud {
  url: string;
  port: number;
  projectId: string;
  store: CloudStore;
  codes: CodeBook;
  faults: { add(fault: Fault): unknown; clear(): void };
  log: LogEntry[];
  router: Router;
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
  /** The identity emulator the account routes change (verified address, reset password). */
  identityUrl?: string;
  codePolicy?: Partial<CodePolicy>;
}): Promise<Cloud>;
