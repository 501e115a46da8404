// Keeps the stand-in's data in one JSON file across restarts (`make run`): read once at start,
// written again after every change, one write at a time, each replacing the file whole.
import { mkdir, readFile, rename, writeFile } from 'node:fs/promises';
import path from 'node:path';

const FORMAT = 1;

/** The snapshot kept in the file, or null when there is no file yet. */
export async function readStoreFile(file) {
  let text;
  try {
    text = await readFile(file, 'utf8');
  } catch (error) {
    if (error.code === 'ENOENT') return null;
    throw error;
  }
  const data = JSON.parse(text);
  if (data?.format !== FORMAT || typeof data.collections !== 'object' || data.collections === null) {
    throw new Error(`${file} is not a data file of this stand-in; remove it to start afresh`);
  }
  return data.collections;
}

/**
 * A writer of the store's snapshot to `file`. `changed()` asks for a write; writes that are
 * asked for while one runs are made once, after it. `flush()` resolves once the file holds
 * the store as it is now.
 */
export function storeFileWriter(store, file) {
  let running = null;
  let again = false;
  const writeOnce = async () => {
    await mkdir(path.dirname(file), { recursive: true });
    const temporary = `${file}.${process.pid}.tmp`;
    await writeFile(temporary, JSON.stringify({ format: FORMAT, collections: store.snapshot() }), { mode: 0o600 });
    await rename(temporary, file);
  };
  const run = async () => {
    do {
      again = false;
      await writeOnce();
    } while (again);
  };
  const changed = () => {
    if (running) {
      again = true;
      return running;
    }
    running = run().finally(() => {
      running = null;
      // A change that came in as the last write ended.
      if (again) void changed().catch(() => undefined);
    });
    return running;
  };
  return {
    changed,
    async flush() {
      if (running) await running;
      await changed();
    },
  };
}
