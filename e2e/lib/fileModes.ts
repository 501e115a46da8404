// What a program left on disk, as other users of the computer would find it.
import { existsSync, lstatSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

export interface FileMode {
  path: string;
  /** Permission bits, octal text ("600"). */
  mode: string;
}

/** Every file and folder under `roots` (those that exist, themselves included); links are not followed. */
export function filesUnder(roots: string[]): FileMode[] {
  const found: FileMode[] = [];
  const visit = (path: string) => {
    const st = lstatSync(path);
    if (st.isSymbolicLink()) return;
    found.push({ path, mode: (st.mode & 0o7777).toString(8) });
    if (st.isDirectory()) for (const name of readdirSync(path)) visit(join(path, name));
  };
  for (const root of roots) if (existsSync(root)) visit(root);
  return found;
}

/** Those of `files` that group or others may read, write or enter. */
export const openToOthers = (files: FileMode[]): FileMode[] => files.filter((f) => (parseInt(f.mode, 8) & 0o077) !== 0);
