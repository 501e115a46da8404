// The one error type of cloud API calls; its message can be shown to the user as is.
export type JsonObject = { [key: string]: unknown };

export interface ApiErrorInit {
  status?: number;
  code?: string;
  body?: JsonObject;
  cause?: unknown;
}

export class ApiError extends Error {
  override readonly name = 'ApiError';
  declare readonly status?: number;
  declare readonly code?: string;
  declare readonly body?: JsonObject;

  constructor(message: string, init: ApiErrorInit = {}) {
    super(message, init.cause === undefined ? undefined : { cause: init.cause });
    if (init.status !== undefined) this.status = init.status;
    if (init.code !== undefined) this.code = init.code;
    if (init.body !== undefined) this.body = init.body;
  }
}

export const NETWORK_FAILURE_TEXT = "We couldn't reach the server. Check your connection and try again.";
export const GENERIC_FAILURE_TEXT = 'Something went wrong. Please try again.';
