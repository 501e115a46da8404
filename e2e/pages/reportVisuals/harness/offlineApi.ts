// Stands in for the cloud API client in the visuals harness: no request leaves the page.
const offline = () => Promise.reject(new Error('offline harness'));

export const apiV1 = { get: offline, post: offline, put: offline, patch: offline, delete: offline };
export const apiV2 = apiV1;
export type Api = typeof apiV1;
export type Query = Record<string, string | number | boolean | null | undefined>;
