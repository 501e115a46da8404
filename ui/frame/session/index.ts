// Session actions and the small holders the sign-in pages share.
export { useSessionActions, pageSessionServices, type SessionActionsState, type SessionServices } from './useSessionActions';
export { createSessionActions, ROUTES, USER_NOT_FOUND_TEXT, type SessionActionsApi, type SessionDeps } from './sessionActions';
export { UserService, createUserService, type UserServiceApi, type ServerUser } from './userService';
export { TempPasswordHolder, setTempPassword, getTempPassword, hasTempPassword, clearTempPassword } from './tempPasswordHolder';
export * from './pendingJoinStore';
export { isEmailNotVerified, retryAfterSeconds, sanitizeCode, CODE_LENGTH } from './codeHelpers';
export { provideSignOutCleanup, runSignOutCleanup } from './signOutCleanup';
export { exchangeGoogleIdToken, GOOGLE_VERIFY_FAILED_TEXT } from './tokenExchange';
