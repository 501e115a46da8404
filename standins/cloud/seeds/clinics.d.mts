// Types of the clinic seed for the TypeScript tests.
import type { Seed } from '../server.d.mts';

export const CLINIC_USERS: Record<string, unknown>[];
export function clinicSeed(options?: { now?: number }): Seed;
