// The API folder's surface: the request shape a fake answers with, its error, and the cache keys of the server state.
export type { Api, Query, QueryValue } from './apiClient';
export { ApiError } from './apiError';
export { QueryKeys } from './queryKeys';
