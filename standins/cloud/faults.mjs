// Per-route fault injection: a wrong status, a delay, a hang or a dropped connection.

/**
 * A fault: { method?, path, status?, body?, contentType?, delayMs?, hang?, drop?, times? }.
 * `path` is the request path or the route pattern ("/api/patient/:id"); `method`
 * matches any when absent; `times` limits how often it fires (always when absent).
 */
export class FaultTable {
  constructor() {
    this.faults = [];
  }

  add(fault) {
    if (!fault || typeof fault.path !== 'string') throw new Error('A fault needs a path');
    this.faults.push({ ...fault, remaining: fault.times ?? Infinity });
    return this;
  }

  clear() {
    this.faults.length = 0;
  }

  /** The first matching fault, counted as used; undefined when none applies. */
  take(method, path, pattern) {
    const fault = this.faults.find(
      (f) => f.remaining > 0 && (f.method === undefined || f.method === method) && (f.path === path || f.path === pattern),
    );
    if (!fault) return undefined;
    fault.remaining -= 1;
    const kind = fault.drop ? 'drop' : fault.hang ? 'hang' : fault.status ? `status ${fault.status}` : 'delay';
    return { ...fault, kind };
  }
}
