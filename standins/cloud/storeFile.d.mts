// Types of the stand-in's data file for the TypeScript tests.
import type { CloudStore, StoreSnapshot } from './server.mjs';

export function readStoreFile(file: string): Promise<StoreSnapshot | null>;
export function storeFileWriter(store: CloudStore, file: string): { changed(): Promise<void>; flush(): Promise<void> };
