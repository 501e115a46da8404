// The API folder's surface for harnesses: the request shape a fake answers with, and its error.
export type { Api, Query, QueryValue } from './apiClient';
export { ApiError } from './apiError';
