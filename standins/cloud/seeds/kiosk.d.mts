// Types of the kiosk patients for the TypeScript tests.
import type { Seed } from '../server.d.mts';

export const KIOSK_PHONE: string;
export const TWINS_PHONE: string;
export const INVALID_PHONE: string;
export function kioskPatients(options?: { now?: number }): Record<string, unknown>[];
export function withKioskPatients(seed: Seed, options?: { now?: number }): Seed;
