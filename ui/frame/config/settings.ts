// The interface's own settings, fixed when it is built (ui/.env and its overrides).
import { AppManifest } from '../platform/appManifest';

declare global {
  interface Window {
    /** Test builds of the shell only: settings a test window is started with (VITE_* names). */
    __velmoraTestSettings?: Readonly<Record<string, string>>;
  }
}

/** A setting only a test build of the shell hands in; a release build has none. */
export function testBuildSetting(name: string): string | undefined {
  const given = typeof window === 'undefined' ? undefined : window.__velmoraTestSettings;
  return given && typeof given[name] === 'string' ? given[name] : undefined;
}

/** A setting handed in by a test build of the shell wins over the built-in value. */
function setting(name: keyof ImportMetaEnv & string): string | undefined {
  return testBuildSetting(name) ?? import.meta.env[name];
}

function required(name: keyof ImportMetaEnv & string): string {
  const value = setting(name);
  if (typeof value !== 'string' || value === '') throw new Error(`Build setting ${name} is not set`);
  return value;
}

export interface AppConfigShape {
  /** Base URL of generation 1 of the cloud API; ends in "/api". */
  readonly baseApi: string;
  readonly appVersion: string;
}

export const AppConfig: AppConfigShape = Object.freeze({
  baseApi: required('VITE_API_BASE'),
  appVersion: AppManifest.version,
});

/** Origin of the sign-in web pages and the token-exchange endpoints (no trailing "/"). */
export const authOrigin: string = required('VITE_AUTH_ORIGIN').replace(/\/+$/, '');

/** Start-up health probe; a setting of its own, not derived from the API base. */
export const healthUrl: string = required('VITE_HEALTH_URL');

/** The identity provider's settings, under its published member names. */
export interface IdentitySettings {
  apiKey: string;
  authDomain: string;
  projectId: string;
  storageBucket: string;
  messagingSenderId: string;
  appId: string;
  measurementId: string;
}

export const identitySettings: IdentitySettings = Object.freeze({
  apiKey: required('VITE_FIREBASE_API_KEY'),
  authDomain: required('VITE_FIREBASE_AUTH_DOMAIN'),
  projectId: required('VITE_FIREBASE_PROJECT_ID'),
  storageBucket: required('VITE_FIREBASE_STORAGE_BUCKET'),
  messagingSenderId: required('VITE_FIREBASE_MESSAGING_SENDER_ID'),
  appId: required('VITE_FIREBASE_APP_ID'),
  measurementId: required('VITE_FIREBASE_MEASUREMENT_ID'),
});

/** Address of the identity emulator, or undefined for the hosted provider. */
export const authEmulatorUrl: string | undefined = setting('VITE_AUTH_EMULATOR_URL') || undefined;

/** Generation 1 base unchanged; generation 2 = the base without its trailing "/api", plus "/v2". */
export function apiBases(baseApi: string): { v1: string; v2: string } {
  return { v1: baseApi, v2: `${baseApi.replace(/\/api\/?$/, '')}/v2` };
}

/** Google and Apple sign-in: the client identifiers and the providers' authorization origins. */
export interface OAuthSettings {
  /** Google client of the web and desktop flows (also the native sign-in on Android). */
  googleWebClientId: string;
  /** Google client of the native sign-in on iOS. */
  googleIosClientId: string;
  /** Apple services identifier, Apple's client id. */
  appleServicesId: string;
  /** Origin of Google's authorization endpoint (the path is fixed). */
  googleAuthOrigin: string;
  /** Origin of Apple's authorization endpoint (the path is fixed). */
  appleAuthOrigin: string;
}

export const oauthSettings: OAuthSettings = Object.freeze({
  googleWebClientId: required('VITE_GOOGLE_WEB_CLIENT_ID'),
  googleIosClientId: required('VITE_GOOGLE_IOS_CLIENT_ID'),
  appleServicesId: required('VITE_APPLE_SERVICES_ID'),
  googleAuthOrigin: required('VITE_GOOGLE_AUTH_ORIGIN').replace(/\/+$/, ''),
  appleAuthOrigin: required('VITE_APPLE_AUTH_ORIGIN').replace(/\/+$/, ''),
});

/** Trimmed, lower-cased entries of a comma-separated list; blanks dropped. */
export function emailList(text: string | undefined): readonly string[] {
  return Object.freeze(
    (text ?? '')
      .split(',')
      .map((entry) => entry.trim().toLowerCase())
      .filter((entry) => entry !== ''),
  );
}

/** Staff e-mail addresses that may search nearby and registered devices by name (a deployment value). */
export const privilegedEmails: readonly string[] = emailList(import.meta.env.VITE_PRIVILEGED_EMAILS);

/** The product's web site (no trailing "/"); its terms and privacy pages hang below it. */
export const productSiteUrl: string = required('VITE_PRODUCT_SITE_URL').replace(/\/+$/, '');

/** The support mailbox the help pages offer as a "mailto:" link. */
export const supportEmail: string = required('VITE_SUPPORT_EMAIL');
