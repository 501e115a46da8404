// A signed-in window without the sign-in pages: an identity-emulator account kept the way the
// identity SDK keeps it, and the signed-in state as the store persists it ("persist:auth").
import type { Standins } from './standins';
import type { Velmora } from './velmora';

export interface SignedInAs {
  email: string;
  /** The stored user record (id, email, …) and the current clinic; left out: only the identity. */
  user?: Record<string, unknown>;
  organization?: Record<string, unknown>;
  /** The password of an account that exists already (signed in, not created). */
  password?: string;
}

/** Writes the records into the window's local storage; the next page load starts signed in. */
export async function storeSignedInSession(app: Pick<Velmora, 'session'>, standins: Standins, as: SignedInAs): Promise<void> {
  const route = as.password === undefined ? 'accounts:signUp' : 'accounts:signInWithPassword';
  const answer = await fetch(`${standins.identity!.url}/identitytoolkit.googleapis.com/v1/${route}?key=stand-in`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: as.email, password: as.password ?? 'Secret-pass-1', returnSecureToken: true }),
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
