// Google and Apple sign-in: the shared flows and the two buttons.
export { OAuthFlows, type AttemptKind, type AppleAttempt, type GoogleAttempt, type AttemptStates, type AppleRequest, type GoogleRequest } from './oauthFlows';
export { GoogleSignInButton, DEEP_LINK_EVENT } from './GoogleSignInButton';
export { AppleSignInButton, type AppleSignInButtonProps } from './AppleSignInButton';
export { APPLE_UNSUPPORTED_TEXT } from './appleSignIn';
export { NO_GOOGLE_ID_TOKEN_TEXT } from './nativeSignIn';
export { SIGNING_IN_TEXT, type SignInButtonProps } from './signInButtonProps';
export {
  LINK_EXPIRED_TEXT,
  UNEXPECTED_CALLBACK_TEXT,
  NO_GOOGLE_CODE_TEXT,
  NO_APPLE_TOKEN_TEXT,
  USER_CANCELLED,
} from './oauthCallbacks';
export { authRoutes } from './authRoutes';
export { EmailSignInForm, emailSignInProblem, type EmailSignInFormProps } from './EmailSignInForm';
export { AuthLayout } from './AuthLayout';
export { useOpenSubPage, type AuthPageName } from './kit/subPages';
export { AuthPage, AuthErrorBanner, AuthDivider, LegalLink, type AuthPageProps } from './kit/AuthPageKit';
export { AuthServicesProvider, useAuthServices, pageAuthServices, type AuthServices, type AuthIdentity } from './authServices';
export { PolicyLinks } from './policyLinks';
export { isValidEmail } from './emailRule';
