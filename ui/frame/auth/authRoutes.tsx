// The sign-in pages' part of the route table, mounted by the root layout: everything under
// "/auth" inside `AuthLayout`, and the invitation link page beside it.
import type { RouteObject } from 'react-router';
import { JoinPage } from '../invitations/JoinPage';
import { WelcomePage } from '../invitations/WelcomePage';
import { AuthLayout } from './kit/AuthLayout';
import { CallbackPage } from './pages/CallbackPage';
import { EmailSignInPage } from './pages/EmailSignInPage';
import { EmailSignUpPage } from './pages/EmailSignUpPage';
import { ForcePasswordPage } from './pages/ForcePasswordPage';
import { ForgotPasswordPage } from './pages/ForgotPasswordPage';
import { LoginPage } from './pages/LoginPage';
import { SignUpPage } from './pages/SignUpPage';
import { VerifyEmailPage } from './pages/VerifyEmailPage';

export const authRoutes: RouteObject[] = [
  {
    path: 'auth',
    element: <AuthLayout />,
    children: [
      { index: true, element: <LoginPage /> },
      { path: 'login', element: <LoginPage /> },
      { path: 'email', element: <EmailSignInPage /> },
      { path: 'sign-up', element: <SignUpPage /> },
      { path: 'sign-up/email', element: <EmailSignUpPage /> },
      { path: 'callback', element: <CallbackPage /> },
      { path: 'verify-email', element: <VerifyEmailPage /> },
      { path: 'force-password', element: <ForcePasswordPage /> },
      { path: 'forgot-password', element: <ForgotPasswordPage /> },
      { path: 'welcome', element: <WelcomePage /> },
    ],
  },
  // Outside the "/auth" layout; the page reads the raw segment itself.
  { path: 'join/:token', element: <JoinPage /> },
];
