// A signed-in window without the sign-in pages: an identity-emulator account kept the way the
// identity SDK keeps it, and the signed-in state as the store persists it ("persist:auth").
import type { Standins } from './standins';
import type { Velmora } from './velmora';

export interface SignedInAs {
  email: string;
  /** 'Secret-pass-1' unless given; an account that exists already is signed in with it. */
  password?: string;
  /** The stored user record (id, email, …) and the current clinic; left out: only the identity. */
  user?: Record<string, unknown>;
  organization?: Record<string, unknown>;
}

interface EmulatorAccount {
  localId: string;
  idToken: string;
  refreshToken: string;
  expiresIn: string;
}

async function identityCall(standins: Standins, method: string, body: unknown): Promise<{ ok: boolean; account: EmulatorAccount }> {
  const answer = await fetch(`${standins.identity!.url}/identitytoolkit.googleapis.com/v1/accounts:${method}?key=stand-in`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  return { ok: answer.ok, account: (await answer.json()) as EmulatorAccount };
}

/**
 * Writes the records into the window's local storage; the next page load starts signed in.
 * Answers the identity account's id (the account is created on first use).
 */
export async function storeSignedInSession(app: Velmora, standins: Standins, as: SignedInAs): Promise<string> {
  const credentials = { email: as.email, password: as.password ?? 'Secret-pass-1', returnSecureToken: true };
  let { ok, account } = await identityCall(standins, 'signUp', credentials);
  if (!ok) ({ ok, account } = await identityCall(standins, 'signInWithPassword', credentials));
  if (!ok) throw new Error(`no identity account for ${as.email}: ${JSON.stringify(account)}`);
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
  if (!as.user) return account.localId;
  // redux-persist's form: one object whose members are JSON texts; other members stay as stored.
  await app.session.execute(
    `const slice = JSON.parse(localStorage.getItem('persist:auth') || '{}');
     slice.user = JSON.stringify(arguments[0]);
     slice.organization = JSON.stringify(arguments[1]);
     slice.organizations = JSON.stringify(arguments[1].id === null ? [] : [arguments[1]]);
     localStorage.setItem('persist:auth', JSON.stringify(slice));`,
    [as.user, as.organization ?? { id: null, name: '' }],
  );
  return account.localId;
}
