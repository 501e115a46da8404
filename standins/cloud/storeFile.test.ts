// @vitest-environment node
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { CloudStore } from './store.mjs';
import { readStoreFile, storeFileWriter } from './storeFile.mjs';

let dir: string;
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'velmora-store-file-'));
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

it('a restored store has the same rows and goes on with the ids after them, also after the last one was removed', () => {
  const store = new CloudStore({ patients: [{ first_name: 'Ann' }, { first_name: 'Bo' }, { first_name: 'Cy' }] });
  store.collection('patients').remove(3);
  const again = new CloudStore();
  again.restore(JSON.parse(JSON.stringify(store.snapshot())));
  expect(again.collection('patients').filter().map((p) => p.first_name)).toEqual(['Ann', 'Bo']);
  expect(again.collection('patients').insert({ first_name: 'Di' }).id).toBe(4);
});

it('changes asked for while a write runs end in one more write of the latest data', async () => {
  const store = new CloudStore();
  const file = join(dir, 'data', 'cloud.json');
  const writer = storeFileWriter(store, file);
  const patients = store.collection('patients');
  const writes: Promise<unknown>[] = [];
  for (const name of ['Ann', 'Bo', 'Cy', 'Di']) {
    patients.insert({ first_name: name });
    writes.push(writer.changed());
  }
  await Promise.all(writes);
  await writer.flush();
  const kept = await readStoreFile(file);
  expect(kept?.patients.rows.map((p) => p.first_name)).toEqual(['Ann', 'Bo', 'Cy', 'Di']);
});

it('no file yet reads as nothing; a file of something else is refused with what to do', async () => {
  expect(await readStoreFile(join(dir, 'none.json'))).toBeNull();
  writeFileSync(join(dir, 'other.json'), '{"users":[]}');
  await expect(readStoreFile(join(dir, 'other.json'))).rejects.toThrow(`${join(dir, 'other.json')} is not a data file of this stand-in; remove it to start afresh`);
  expect(readFileSync(join(dir, 'other.json'), 'utf8')).toBe('{"users":[]}');
});
