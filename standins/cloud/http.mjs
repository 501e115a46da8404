// Small pieces shared by the route modules.

/** Thrown by a handler to answer with a status and a JSON body. */
export class HttpError extends Error {
  constructor(status, body) {
    super(typeof body?.message === 'string' ? body.message : `HTTP ${status}`);
    this.status = status;
    this.body = body;
  }
}

export const fail = (status, message, extra = {}) => new HttpError(status, { message, ...extra });

/** A route table with ":name" path parameters. */
export class Router {
  constructor() {
    this.routes = [];
  }

  /**
   * @param {string} method
   * @param {string} pattern e.g. "/api/patient/:id"
   * @param {(ctx: object) => unknown | Promise<unknown>} handler returns the JSON body, or
   *   { status, body } via `reply`
   * @param {{ auth?: boolean }} [options] auth defaults to true
   */
  add(method, pattern, handler, options = {}) {
    const names = [];
    const source = pattern
      .split('/')
      .map((segment) => {
        if (segment.startsWith(':')) {
          names.push(segment.slice(1));
          return '([^/]+)';
        }
        return segment.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
      })
      .join('/');
    this.routes.push({ method, pattern, names, regex: new RegExp(`^${source}/?$`), handler, auth: options.auth ?? true });
    return this;
  }

  get(pattern, handler, options) {
    return this.add('GET', pattern, handler, options);
  }
  post(pattern, handler, options) {
    return this.add('POST', pattern, handler, options);
  }
  put(pattern, handler, options) {
    return this.add('PUT', pattern, handler, options);
  }
  patch(pattern, handler, options) {
    return this.add('PATCH', pattern, handler, options);
  }
  delete(pattern, handler, options) {
    return this.add('DELETE', pattern, handler, options);
  }

  match(method, path) {
    let pathKnown = false;
    for (const route of this.routes) {
      const found = route.regex.exec(path);
      if (!found) continue;
      pathKnown = true;
      if (route.method !== method) continue;
      const params = Object.fromEntries(route.names.map((name, i) => [name, decodeURIComponent(found[i + 1])]));
      return { route, params };
    }
    return { pathKnown };
  }
}

/** An answer with a status other than 200. */
export function reply(status, body) {
  return { [REPLY]: true, status, body };
}
export const REPLY = Symbol('reply');

/** An HTML page as the answer (the stand-in's checkout page). */
export function htmlPage(status, text) {
  return { [REPLY]: true, status, body: text, html: true };
}
