// The service suites' cloud: MSW records every request to the API host and answers each with
// one JSON value the case sets; the two API clients point at it with a signed-in identity.
import { afterAll, afterEach, beforeAll } from 'vitest';
import { http, HttpResponse, type JsonBodyType } from 'msw';
import { setupServer } from 'msw/node';
import { createApiClient, type ApiIdentity } from '../api/apiClient';

export interface SeenRequest {
  method: string;
  url: string;
  body: string;
}

export function recordingCloud() {
  const cloud = {
    seen: [] as SeenRequest[],
    answer: null as JsonBodyType,
    identity: {
      ready: async () => undefined,
      hasUser: () => true,
      freshIdToken: async () => 't',
      signOut: async () => undefined,
    } satisfies ApiIdentity as ApiIdentity,
    v1: null as unknown as ReturnType<typeof createApiClient>,
    v2: null as unknown as ReturnType<typeof createApiClient>,
  };
  cloud.v1 = createApiClient({ base: 'http://api.test/api', identity: cloud.identity });
  cloud.v2 = createApiClient({ base: 'http://api.test/v2', identity: cloud.identity });
  const server = setupServer(
    http.all('http://api.test/*', async ({ request }) => {
      cloud.seen.push({ method: request.method, url: request.url, body: request.method === 'GET' ? '' : await request.text() });
      return HttpResponse.json(cloud.answer);
    }),
  );
  beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
  afterEach(() => {
    cloud.seen.length = 0;
    cloud.answer = null;
  });
  afterAll(() => server.close());
  return cloud;
}
