// Types of the stand-in's in-memory store for the TypeScript tests.
import type { CloudStore as Store, Collection, Seed, StoreSnapshot } from './server.mjs';

export class CloudStore implements Store {
  constructor(seed?: Seed);
  reset(seed?: Seed): void;
  seed(seed?: Seed): void;
  snapshot(): StoreSnapshot;
  restore(snapshot: StoreSnapshot): void;
  collection<T = Record<string, unknown>>(name: string): Collection<T & { id: number }>;
}
