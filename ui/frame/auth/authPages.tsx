// Every page under "/auth" by its path below it: the auth routes are built from this table, and
// the auth layout hands it to the pages, which open one another by name.
import { WelcomePage } from '../invitations/WelcomePage';
import type { AuthPages } from './kit/subPages';
import { CallbackPage } from './pages/CallbackPage';
import { EmailSignInPage } from './pages/EmailSignInPage';
import { EmailSignUpPage } from './pages/EmailSignUpPage';
import { ForcePasswordPage } from './pages/ForcePasswordPage';
import { ForgotPasswordPage } from './pages/ForgotPasswordPage';
import { LoginPage } from './pages/LoginPage';
import { SignUpPage } from './pages/SignUpPage';
import { VerifyEmailPage } from './pages/VerifyEmailPage';

export const AUTH_PAGES: AuthPages = {
  login: <LoginPage />,
  email: <EmailSignInPage />,
  'sign-up': <SignUpPage />,
  'sign-up/email': <EmailSignUpPage />,
  callback: <CallbackPage />,
  'verify-email': <VerifyEmailPage />,
  'force-password': <ForcePasswordPage />,
  'forgot-password': <ForgotPasswordPage />,
  welcome: <WelcomePage />,
};
