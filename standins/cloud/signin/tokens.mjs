// Unsigned tokens for the identity emulator, which checks no signatures: the fake
// providers' ID tokens and the sign-in origin's custom tokens. EMULATOR ONLY.
import { createHash, randomBytes } from 'node:crypto';

const encode = (value) => Buffer.from(JSON.stringify(value)).toString('base64url');
export const unsignedJwt = (claims) => `${encode({ alg: 'none', typ: 'JWT' })}.${encode(claims)}.`;

export function decodeUnsignedJwt(token) {
  const parts = typeof token === 'string' ? token.split('.') : [];
  if (parts.length !== 3) return null;
  try {
    return JSON.parse(Buffer.from(parts[1], 'base64url').toString('utf8'));
  } catch {
    return null;
  }
}

export const s256 = (verifier) => createHash('sha256').update(verifier, 'utf8').digest('base64url');
export const randomCode = () => randomBytes(24).toString('base64url');

const seconds = () => Math.floor(Date.now() / 1000);

export function googleIdToken(clientId, account, nonce) {
  return unsignedJwt({
    iss: 'https://accounts.google.com',
    aud: clientId,
    azp: clientId,
    sub: account.sub,
    email: account.email,
    email_verified: true,
    name: account.name,
    iat: seconds(),
    exp: seconds() + 3600,
    ...(nonce ? { nonce } : {}),
  });
}

export function appleIdToken(servicesId, account, nonce) {
  return unsignedJwt({
    iss: 'https://appleid.apple.com',
    aud: servicesId,
    sub: account.sub,
    email: account.email,
    email_verified: 'true',
    nonce,
    iat: seconds(),
    exp: seconds() + 600,
  });
}

/** A custom token for `uid`, as a service account would sign it (the emulator takes it unsigned). */
export function customToken(uid) {
  return unsignedJwt({
    iss: 'firebase-adminsdk@demo-velmora.iam.gserviceaccount.com',
    sub: 'firebase-adminsdk@demo-velmora.iam.gserviceaccount.com',
    aud: 'https://identitytoolkit.googleapis.com/google.identity.identitytoolkit.v1.IdentityToolkit',
    uid,
    iat: seconds(),
    exp: seconds() + 3600,
  });
}
