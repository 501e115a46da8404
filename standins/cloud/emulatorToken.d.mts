export class TokenRejected extends Error {}
export function verifyEmulatorIdTokenUnsigned(
  header: string | undefined,
  options: { projectId: string; now?: () => number },
): { uid: string; email?: string; emailVerified: boolean; claims: Record<string, unknown> };
export function makeEmulatorIdToken(claims: Record<string, unknown>): string;
