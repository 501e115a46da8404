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

/** Writes the records into the window's local storage; the next page load starts signed in. */
export async function storeSignedInSession(app: Velmora, standins: Standins, as: SignedInAs): Promise<void> {
  const identityCall = (method: string) =>
    fetch(`${standins.identity!.url}/identitytoolkit.googleapis.com/v1/accounts:${method}?key=stand-in`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ email: as.email, password: 'Secret-pass-1', returnSecureToken: true }),
    });
  // A second window of the same suite finds the account made for the first.
  let answer = await identityCall('signUp');
  if (!answer.ok) answer = await identityCall('signInWithPassword');
  if (!answer.ok) throw new Error(`no identity account for ${as.email}: ${await answer.text()}`);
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
  await app.session.execute('localStorage.setItem(arguments[0], arguments[1]);', [`firebase:authUser:${apiKey}:[DEFAULT]`, JSON.stringify(stored)]);
  if (!as.user) return;
  // redux-persist's form: one object whose members are JSON texts; other members stay as stored.
  await app.session.execute(
    `const slice = JSON.parse(localStorage.getItem('persist:auth') || '{}');
     slice.user = JSON.stringify(arguments[0]);
     slice.organization = JSON.stringify(arguments[1]);
     slice.organizations = JSON.stringify(arguments[1].id === null ? [] : [arguments[1]]);
     localStorage.setItem('persist:auth', JSON.stringify(slice));`,
    [as.user, as.organization ?? { id: null, name: '' }],
  );
}
