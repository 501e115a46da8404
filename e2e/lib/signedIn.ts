// A signed-in window without the sign-in pages: an identity-emulator account kept the way the
// identity SDK keeps it, and the signed-in state as the store persists it ("persist:auth").
import type { Browser, Page } from 'playwright-core';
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

interface EmulatorSignIn {
  localId: string;
  idToken: string;
  refreshToken: string;
  expiresIn: string;
}

async function emulatorAccount(standins: Standins, email: string, password: string): Promise<EmulatorSignIn> {
  const ask = (action: string) =>
    fetch(`${standins.identity!.url}/identitytoolkit.googleapis.com/v1/accounts:${action}?key=stand-in`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ email, password, returnSecureToken: true }),
    });
  // The account of an earlier call for the same address (another window of the suite) signs in again.
  let answer = await ask('signUp');
  if (!answer.ok) answer = await ask('signInWithPassword');
  if (!answer.ok) throw new Error(`no emulator account for ${email}: ${answer.status} ${await answer.text()}`);
  return (await answer.json()) as EmulatorSignIn;
}

/** An emulator account for the address as the identity SDK keeps it: [storage key, value], and its id. */
async function identityEntry(standins: Standins, email: string, password = 'Secret-pass-1'): Promise<{ entry: [string, string]; uid: string }> {
  const account = await emulatorAccount(standins, email, password);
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
  return { entry: [`firebase:authUser:${apiKey}:[DEFAULT]`, JSON.stringify(stored)], uid: account.localId };
}

/** What a signed-in page keeps in local storage: the identity record, and the store's members to merge into "persist:auth". */
export interface SignedInStorage {
  identity: [key: string, value: string];
  auth: Record<string, string> | null;
  /** The identity account's id. */
  uid: string;
}

/** Signs up (or in) the account on the identity emulator and forms the records a page keeps for it. */
export async function signedInStorage(standins: Standins, as: SignedInAs): Promise<SignedInStorage> {
  const { entry, uid } = await identityEntry(standins, as.email, as.password);
  return { identity: entry, auth: as.user ? sessionMembers(as.user, as.organization) : null, uid };
}

/** The store's members for a user and clinic, in redux-persist's form: one object whose members are JSON texts. */
function sessionMembers(user: Record<string, unknown>, organization: Record<string, unknown> = { id: null, name: '' }): Record<string, string> {
  return {
    user: JSON.stringify(user),
    organization: JSON.stringify(organization),
    organizations: JSON.stringify(organization.id === null ? [] : [organization]),
  };
}

// Writes the records into local storage (other "persist:auth" members stay as stored), as a page
// script taking the identity record (or null) and the store's members (or null) as its arguments.
export const WRITE_STORAGE = `const [identity, auth] = arguments;
  if (identity) localStorage.setItem(identity[0], identity[1]);
  if (auth) localStorage.setItem('persist:auth', JSON.stringify({ ...JSON.parse(localStorage.getItem('persist:auth') || '{}'), ...auth }));`;

/** The script that writes the records before any page script runs (for a browser's init script). */
export const signedInInitScript = (storage: SignedInStorage): string =>
  `(function () { ${WRITE_STORAGE} })(...${JSON.stringify([storage.identity, storage.auth])});`;

/** Writes the records into the window's local storage; the next page load starts signed in. Answers the account's id. */
export async function storeSignedInSession(app: Pick<Velmora, 'session'>, standins: Standins, as: SignedInAs): Promise<string> {
  const storage = await signedInStorage(standins, as);
  await app.session.execute(WRITE_STORAGE, [storage.identity, storage.auth]);
  return storage.uid;
}

/** A page of a new Chromium context on the stand-ins' settings that starts signed in as `as` (US English, UTC). */
export async function signedInBrowserPage(browser: Browser, standins: Standins, as: SignedInAs, viewport: { width: number; height: number }): Promise<Page> {
  const context = await browser.newContext({ viewport, locale: 'en-US', timezoneId: 'UTC' });
  const page = await context.newPage();
  await page.addInitScript((settings) => {
    (window as unknown as { __velmoraTestSettings: unknown }).__velmoraTestSettings = Object.freeze(settings);
  }, standins.settings);
  await page.addInitScript({ content: signedInInitScript(await signedInStorage(standins, as)) });
  return page;
}
