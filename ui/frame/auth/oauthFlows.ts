// What every way of signing in with Google or Apple shares, as one service.
import {
  attemptKindOf,
  peekAttemptStates,
  saveAppleAttempt,
  saveGoogleAttempt,
  takeAppleAttempt,
  takeGoogleAttempt,
} from './oauthAttempts';
import {
  isGoogleAppCallback,
  parseAppleAppCallback,
  parseAppleWebCallback,
  parseGoogleAppCallback,
  parseGoogleWebCallback,
  webCallbackUri,
} from './oauthCallbacks';
import { createAppleRequest, createGoogleRequest, exchangeGoogleCode } from './oauthRequests';
import { randomToken, sha256Hex } from './oauthTokens';

export const OAuthFlows = {
  createGoogleRequest,
  createAppleRequest,
  saveGoogleAttempt,
  saveAppleAttempt,
  takeGoogleAttempt,
  takeAppleAttempt,
  peekAttemptStates,
  attemptKindOf,
  isGoogleAppCallback,
  parseGoogleAppCallback,
  parseAppleAppCallback,
  parseGoogleWebCallback,
  parseAppleWebCallback,
  exchangeGoogleCode,
  sha256Hex,
  randomToken,
  webCallbackUri,
} as const;

export type { AttemptKind, AppleAttempt, GoogleAttempt, AttemptStates, OAuthProviderName } from './oauthAttempts';
export type { AppleRequest, GoogleRequest } from './oauthRequests';
