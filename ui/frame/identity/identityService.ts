// The interface's one client of the identity provider (Firebase Authentication).
import { getApps, initializeApp, type FirebaseApp } from 'firebase/app';
import {
  browserLocalPersistence,
  connectAuthEmulator,
  createUserWithEmailAndPassword,
  EmailAuthProvider,
  getAuth,
  GoogleAuthProvider,
  initializeAuth,
  OAuthProvider,
  onAuthStateChanged,
  reauthenticateWithCredential,
  signInWithCredential,
  signInWithCustomToken,
  signInWithEmailAndPassword,
  signOut,
  updatePassword,
  updateProfile,
  type Auth,
  type OAuthCredential,
  type User as IdentityUser,
  type UserCredential,
} from 'firebase/auth';
import { authEmulatorUrl, identitySettings, type IdentitySettings } from '../config/settings';

export type { IdentityUser, UserCredential };

export interface IdentityService {
  readonly auth: Auth;
  /** Resolves once the stored sign-in state has been restored. */
  ready(): Promise<void>;
  currentUser(): IdentityUser | null;
  /** A freshly refreshed ID token of the current user, or null when nobody is signed in. */
  freshIdToken(): Promise<string | null>;
  reloadUser(): Promise<void>;
  signInWithEmail(email: string, password: string): Promise<UserCredential>;
  createAccount(email: string, password: string, displayName: string): Promise<UserCredential>;
  signInWithCustomToken(token: string): Promise<UserCredential>;
  signInWithApple(idToken: string, rawNonce?: string): Promise<UserCredential>;
  reauthenticateWithGoogle(idToken: string): Promise<UserCredential>;
  reauthenticateWithApple(idToken: string, rawNonce?: string): Promise<UserCredential>;
  reauthenticateWithPassword(email: string, password: string): Promise<UserCredential>;
  changePassword(newPassword: string): Promise<void>;
  signOut(): Promise<void>;
  /** Called with the signed-in user (or null) on every change; returns the unsubscribe. */
  onUserChanged(listener: (user: IdentityUser | null) => void): () => void;
}

export interface IdentityOptions {
  /** Firebase app name; the default app when omitted. */
  appName?: string;
  /** Identity emulator address (e.g. "http://127.0.0.1:9099"); hosted provider when omitted. */
  emulatorUrl?: string;
}

function appFor(settings: IdentitySettings, appName?: string): FirebaseApp {
  const existing = getApps().find((app) => app.name === (appName ?? '[DEFAULT]'));
  if (existing) return existing;
  return appName ? initializeApp(settings, appName) : initializeApp(settings);
}

function authFor(app: FirebaseApp, emulatorUrl?: string): Auth {
  let auth: Auth;
  try {
    auth = initializeAuth(app, { persistence: browserLocalPersistence });
  } catch {
    // Already set up on this page (e.g. after a hot reload): reuse it.
    return getAuth(app);
  }
  if (emulatorUrl) connectAuthEmulator(auth, emulatorUrl, { disableWarnings: true });
  return auth;
}

function appleCredential(idToken: string, rawNonce?: string): OAuthCredential {
  return new OAuthProvider('apple.com').credential(rawNonce ? { idToken, rawNonce } : { idToken });
}

function requireUser(auth: Auth): IdentityUser {
  const user = auth.currentUser;
  // Same code the provider uses, so the sign-in error table words it.
  if (!user) throw Object.assign(new Error('No signed-in user (auth/user-token-expired)'), { code: 'auth/user-token-expired' });
  return user;
}

export function createIdentityService(settings: IdentitySettings, options: IdentityOptions = {}): IdentityService {
  const auth = authFor(appFor(settings, options.appName), options.emulatorUrl);
  return {
    auth,
    ready: () => auth.authStateReady(),
    currentUser: () => auth.currentUser,
    async freshIdToken() {
      const user = auth.currentUser;
      return user ? user.getIdToken(true) : null;
    },
    reloadUser: () => requireUser(auth).reload(),
    signInWithEmail: (email, password) => signInWithEmailAndPassword(auth, email, password),
    async createAccount(email, password, displayName) {
      const credential = await createUserWithEmailAndPassword(auth, email, password);
      await updateProfile(credential.user, { displayName });
      return credential;
    },
    signInWithCustomToken: (token) => signInWithCustomToken(auth, token),
    signInWithApple: (idToken, rawNonce) => signInWithCredential(auth, appleCredential(idToken, rawNonce)),
    reauthenticateWithGoogle: (idToken) =>
      reauthenticateWithCredential(requireUser(auth), GoogleAuthProvider.credential(idToken)),
    reauthenticateWithApple: (idToken, rawNonce) =>
      reauthenticateWithCredential(requireUser(auth), appleCredential(idToken, rawNonce)),
    reauthenticateWithPassword: (email, password) =>
      reauthenticateWithCredential(requireUser(auth), EmailAuthProvider.credential(email, password)),
    changePassword: (newPassword) => updatePassword(requireUser(auth), newPassword),
    signOut: () => signOut(auth),
    onUserChanged: (listener) => onAuthStateChanged(auth, listener),
  };
}

let pageIdentity: IdentityService | undefined;

/** The page's identity service, set up from the build settings on first use. */
export function identity(): IdentityService {
  pageIdentity ??= createIdentityService(identitySettings, { emulatorUrl: authEmulatorUrl });
  return pageIdentity;
}
