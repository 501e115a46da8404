// Checks the bearer tokens of the identity provider's local emulator.
//
// EMULATOR ONLY: the emulator issues unsigned ID tokens (alg "none"), so this check
// decodes the token and verifies issuer, audience and expiry, but no signature. It is
// acceptable only because this stand-in runs against the emulator on loopback; a real
// service verifies the provider's signature.

export class TokenRejected extends Error {}

function decodePart(part) {
  try {
    return JSON.parse(Buffer.from(part, 'base64url').toString('utf8'));
  } catch {
    throw new TokenRejected('Malformed token');
  }
}

/**
 * @param {string | undefined} header the Authorization header
 * @param {{ projectId: string, now?: () => number }} options
 * @returns {{ uid: string, email?: string, emailVerified: boolean, claims: Record<string, unknown> }}
 */
export function verifyEmulatorIdTokenUnsigned(header, { projectId, now = Date.now }) {
  if (typeof header !== 'string' || !/^Bearer\s+\S+$/i.test(header.trim())) {
    throw new TokenRejected('Missing bearer token');
  }
  const token = header.trim().split(/\s+/)[1];
  const parts = token.split('.');
  if (parts.length !== 3) throw new TokenRejected('Malformed token');
  decodePart(parts[0]);
  const claims = decodePart(parts[1]);
  if (typeof claims !== 'object' || claims === null) throw new TokenRejected('Malformed token');
  if (claims.iss !== `https://securetoken.google.com/${projectId}`) throw new TokenRejected('Token issuer mismatch');
  if (claims.aud !== projectId) throw new TokenRejected('Token audience mismatch');
  if (typeof claims.exp !== 'number' || claims.exp * 1000 <= now()) throw new TokenRejected('Token expired');
  const uid = typeof claims.sub === 'string' && claims.sub !== '' ? claims.sub : claims.user_id;
  if (typeof uid !== 'string' || uid === '') throw new TokenRejected('Token has no subject');
  return {
    uid,
    email: typeof claims.email === 'string' ? claims.email : undefined,
    emailVerified: claims.email_verified === true,
    claims,
  };
}

/** An emulator-shaped unsigned token, for tests that need one without the emulator. */
export function makeEmulatorIdToken(claims) {
  const encode = (value) => Buffer.from(JSON.stringify(value)).toString('base64url');
  return `${encode({ alg: 'none', typ: 'JWT' })}.${encode(claims)}.`;
}
