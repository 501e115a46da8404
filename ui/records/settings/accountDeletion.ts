// Account deletion: the confirmation word and the billing blockers of a refused deletion.
import { ApiError } from '../../frame/api/apiError';
import { messageOr } from '../organization/failureText';

export const CONFIRM_WORD = 'DELETE';

export const confirmsDeletion = (typed: string) => typed.trim().toUpperCase() === CONFIRM_WORD;

export interface DeletionBlocker {
  code: 'OPEN_DEVICE_ORDER';
  organizationId: unknown;
  organizationName: string;
}

/** Only "OPEN_DEVICE_ORDER" objects with a text `organizationName` count. */
export function countedBlockers(blockers: unknown): DeletionBlocker[] {
  if (!Array.isArray(blockers)) return [];
  return blockers.filter(
    (b): b is DeletionBlocker =>
      typeof b === 'object' && b !== null && (b as Record<string, unknown>).code === 'OPEN_DEVICE_ORDER' && typeof (b as Record<string, unknown>).organizationName === 'string',
  );
}

export const DELETE_FAILED_TEXT = 'Failed to delete your account. Please try again.';

/** What a failed deletion shows: the blockers (and no text), or a text. */
export function deletionFailure(error: unknown): { blockers: DeletionBlocker[]; text: string } {
  if (error instanceof ApiError && error.code === 'ACCOUNT_DELETION_BLOCKED') {
    const blockers = countedBlockers(error.body?.blockers);
    if (blockers.length > 0) return { blockers, text: '' };
  }
  return { blockers: [], text: messageOr(error, DELETE_FAILED_TEXT) };
}
