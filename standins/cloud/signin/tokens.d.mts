// Types of the unsigned-token helpers for the TypeScript tests.
export function decodeUnsignedJwt(token: unknown): Record<string, unknown> | null;
export function unsignedJwt(claims: Record<string, unknown>): string;
export function s256(verifier: string): string;
export function googleIdToken(clientId: string, account: { sub: string; email: string; name: string }, nonce?: string): string;
