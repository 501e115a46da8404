// The sign-in pages' part of the route table, mounted by the root layout: every auth page under
// "/auth" inside `AuthLayout` (the login page also at "/auth" itself), and the invitation link
// page beside it.
import type { RouteObject } from 'react-router';
import { JoinPage } from '../invitations/JoinPage';
import { AuthLayout } from './AuthLayout';
import { AUTH_PAGES } from './authPages';

export const authRoutes: RouteObject[] = [
  {
    path: 'auth',
    element: <AuthLayout />,
    children: [{ index: true, element: AUTH_PAGES.login }, ...Object.entries(AUTH_PAGES).map(([path, element]) => ({ path, element }))],
  },
  // Outside the "/auth" layout; the page reads the raw segment itself.
  { path: 'join/:token', element: <JoinPage /> },
];
