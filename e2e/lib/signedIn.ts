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

interface EmulatorSignIn {
  localId: string;
  idToken: string;
  refreshToken: string;
  expiresIn: string;
}

async function emulatorAccount(standins: Standins, email: string): Promise<EmulatorSignIn> {
  const ask = (action: string) =>
    fetch(`${standins.identity!.url}/identitytoolkit.googleapis.com/v1/accounts:${action}?key=stand-in`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ email, password: 'Secret-pass-1', returnSecureToken: true }),
    });
  // The account of an earlier call for the same address signs in again.
  let answer = await ask('signUp');
  if (!answer.ok) answer = await ask('signInWithPassword');
  if (!answer.ok) throw new Error(`no emulator account for ${email}: ${answer.status} ${await answer.text()}`);
  return (await answer.json()) as EmulatorSignIn;
}

/** An emulator account for the address, as the identity SDK keeps it: [storage key, value]. */
export async function identityEntry(standins: Standins, email: string): Promise<[string, string]> {
  const account = await emulatorAccount(standins, email);
  const apiKey = standins.settings.VITE_FIREBASE_API_KEY ?? 'demo-velmora-local-emulator-web-api-key';
  const stored = {
    uid: account.localId,
    email,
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
  return [`firebase:authUser:${apiKey}:[DEFAULT]`, JSON.stringify(stored)];
}

/**
 * Page script (a function body taking the user and the clinic) that writes them into the
 * persisted session; redux-persist's form is one object whose members are JSON texts, and
 * other members stay as stored.
 */
export const storeSessionScript = `
  const slice = JSON.parse(localStorage.getItem('persist:auth') || '{}');
  slice.user = JSON.stringify(arguments[0]);
  slice.organization = JSON.stringify(arguments[1]);
  slice.organizations = JSON.stringify(arguments[1].id === null ? [] : [arguments[1]]);
  localStorage.setItem('persist:auth', JSON.stringify(slice));`;

/** Writes the records into the window's local storage; the next page load starts signed in. */
export async function storeSignedInSession(app: Velmora, standins: Standins, as: SignedInAs): Promise<void> {
  const [key, value] = await identityEntry(standins, as.email);
  await app.session.execute('localStorage.setItem(arguments[0], arguments[1]);', [key, value]);
  if (!as.user) return;
  await app.session.execute(storeSessionScript, [as.user, as.organization ?? { id: null, name: '' }]);
}
