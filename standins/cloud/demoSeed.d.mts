// Types of the seed module for the TypeScript suites.
import type { Seed } from './server.mjs';

export interface DemoAccount {
  id: number;
  email: string;
  password: string;
  fullName: string;
}
export const MOCK_SENSOR_NAME: string;
export const DEMO_ACCOUNTS: { owner: DemoAccount; member: DemoAccount; demo: DemoAccount };
export const NORTH_CLINIC: { id: number; name: string };
export const DEMO_CLINIC: { id: number; name: string };
export function demoSeed(now?: number): Seed;
export function ensureDemoIdentityAccounts(identityUrl: string, projectId: string): Promise<void>;
