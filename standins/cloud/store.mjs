// In-memory data of the stand-in: named collections of records with numeric ids,
// filled from a seed and reset between tests, or restored from a snapshot (`make run`).

export class Collection {
  constructor(records = []) {
    this.rows = new Map();
    this.nextId = 1;
    for (const record of records) this.insert(record);
  }

  insert(record) {
    const id = record.id ?? this.nextId;
    this.nextId = Math.max(this.nextId, Number(id) + 1);
    const row = { ...structuredClone(record), id };
    this.rows.set(id, row);
    return row;
  }

  get(id) {
    return this.rows.get(Number(id)) ?? this.rows.get(id);
  }

  find(predicate) {
    for (const row of this.rows.values()) if (predicate(row)) return row;
    return undefined;
  }

  filter(predicate = () => true) {
    return [...this.rows.values()].filter(predicate);
  }

  update(id, changes) {
    const row = this.get(id);
    if (!row) return undefined;
    Object.assign(row, changes);
    return row;
  }

  remove(id) {
    return this.rows.delete(Number(id)) || this.rows.delete(id);
  }

  removeWhere(predicate) {
    for (const row of this.filter(predicate)) this.remove(row.id);
  }

  /** The rows and the next id to give, as plain data. */
  snapshot() {
    return { nextId: this.nextId, rows: structuredClone([...this.rows.values()]) };
  }

  static fromSnapshot({ nextId, rows }) {
    const collection = new Collection(rows);
    collection.nextId = Math.max(collection.nextId, Number(nextId) || 1);
    return collection;
  }
}

/**
 * The seed is a plain object of collection name to a list of records, e.g.
 * { users: [...], organizations: [...], memberships: [...] }.
 */
export class CloudStore {
  constructor(seed = {}) {
    this.reset(seed);
  }

  reset(seed = {}) {
    this.collections = new Map();
    this.seed(seed);
  }

  seed(seed = {}) {
    for (const [name, records] of Object.entries(seed)) {
      for (const record of records) this.collection(name).insert(record);
    }
  }

  /** Every collection as plain data (JSON-safe: records hold only what a request body can). */
  snapshot() {
    return Object.fromEntries([...this.collections].map(([name, collection]) => [name, collection.snapshot()]));
  }

  /** Replaces every collection with those of a snapshot. */
  restore(snapshot) {
    this.collections = new Map(Object.entries(snapshot).map(([name, data]) => [name, Collection.fromSnapshot(data)]));
  }

  /** A collection by name, created empty on first use. */
  collection(name) {
    if (!this.collections.has(name)) this.collections.set(name, new Collection());
    return this.collections.get(name);
  }
}
