// A signed-in window without the sign-in pages: an identity-emulator account kept the way the
// identity SDK keeps it, and the signed-in state as the store persists it ("persist:auth").
import type { Standins } from './standins';
import type { Velmora } from './velmora';

export interface SignedInAs {
  email: string;
  /** The stored user record (id, email, …) and the current clinic; left out: only the identity. */
  user?: Record<string, unknown>;
  organization?: Record<string, unknown>;
}

/** What a signed-in page keeps in local storage: the identity record, and the store's members to merge into "persist:auth". */
export interface SignedInStorage {
  identity: [key: string, value: string];
  auth: Record<string, string> | null;
}

/** Signs up the account on the identity emulator and forms the records a page keeps for it. */
export async function signedInStorage(standins: Standins, as: SignedInAs): Promise<SignedInStorage> {
  const answer = await fetch(`${standins.identity!.url}/identitytoolkit.googleapis.com/v1/accounts:signUp?key=stand-in`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: as.email, password: 'Secret-pass-1', returnSecureToken: true }),
  });
  const account = (await answer.json()) as { localId: string; idToken: string; refreshToken: string; expiresIn: string };
  const apiKey = standins.settings.VITE_FIREBASE_API_KEY ?? 'demo-velmora-local-emulator-web-api-key';
  const stored = {
    uid: account.localId,
    email: as.email,
    emailVerified: false,
    isAnonymous: false,
    providerData: [],
    stsTokenManager: {
      refreshToken: account.refreshToken,
      accessToken: account.idToken,
      expirationTime: Date.now() + Number(account.expiresIn) * 1000,
    },
    createdAt: String(Date.now()),
    lastLoginAt: String(Date.now()),
    apiKey,
    appName: '[DEFAULT]',
  };
  const organization = as.organization ?? { id: null, name: '' };
  return {
    identity: [`firebase:authUser:${apiKey}:[DEFAULT]`, JSON.stringify(stored)],
    // redux-persist's form: one object whose members are JSON texts.
    auth: as.user
      ? {
          user: JSON.stringify(as.user),
          organization: JSON.stringify(organization),
          organizations: JSON.stringify(organization.id === null ? [] : [organization]),
        }
      : null,
  };
}

// Writes the records into local storage (other "persist:auth" members stay as stored), as a page
// script taking the identity record and the store's members as its arguments.
const WRITE_STORAGE = `const [identity, auth] = arguments;
  localStorage.setItem(identity[0], identity[1]);
  if (auth) localStorage.setItem('persist:auth', JSON.stringify({ ...JSON.parse(localStorage.getItem('persist:auth') || '{}'), ...auth }));`;

/** The script that writes the records before any page script runs (for a browser's init script). */
export const signedInInitScript = (storage: SignedInStorage): string =>
  `(function () { ${WRITE_STORAGE} })(...${JSON.stringify([storage.identity, storage.auth])});`;

/** Writes the records into the window's local storage; the next page load starts signed in. */
export async function storeSignedInSession(app: Velmora, standins: Standins, as: SignedInAs): Promise<void> {
  const storage = await signedInStorage(standins, as);
  await app.session.execute(WRITE_STORAGE, [storage.identity, storage.auth]);
}
