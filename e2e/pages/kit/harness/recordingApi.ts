// Stands in for the cloud API client in the harness page: records every post.
export interface RecordedPost {
  path: string;
  body: unknown;
  query: unknown;
}

declare global {
  interface Window {
    __posts?: RecordedPost[];
  }
}

export const apiV1 = {
  async post(path: string, body?: unknown, query?: unknown): Promise<null> {
    (window.__posts ??= []).push({ path, body, query });
    return null;
  },
};

export type Api = typeof apiV1;
