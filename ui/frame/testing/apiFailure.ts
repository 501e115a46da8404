import { expect } from 'vitest';
import { ApiError } from '../api/apiError';

/** Awaits a call that must fail with ApiError and hands the error back. */
export async function apiFailure(promise: Promise<unknown>): Promise<ApiError> {
  const error = await promise.then(
    () => undefined,
    (e: unknown) => e,
  );
  expect(error).toBeInstanceOf(ApiError);
  return error as ApiError;
}
