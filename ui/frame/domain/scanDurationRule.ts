// The user's scan duration setting: who may run the long (240 s) scan, and the duration a scan
// actually gets.
import type { User } from './user';

export type HrSessionDuration = 90 | 240;

const CORE_SCAN_ROLES = ['admin', 'tester'];

export function canUseCoreScan(user: Pick<User, 'id' | 'system_role'> | null | undefined): boolean {
  return user?.id !== null && user?.id !== undefined && CORE_SCAN_ROLES.includes(user.system_role ?? '');
}

export function effectiveScanDuration(setting: HrSessionDuration | number, user: Pick<User, 'id' | 'system_role'> | null | undefined): HrSessionDuration {
  return setting === 240 && canUseCoreScan(user) ? 240 : 90;
}

export const ScanDurationRule = { canUseCoreScan, effectiveScanDuration } as const;
