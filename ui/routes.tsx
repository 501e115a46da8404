// The interface's routes, all inside the root layout. The sensor clean-up is wired here
// because the frame may not reach into acquisition.
import { createBrowserRouter, type RouteObject } from 'react-router';
import { cleanupDeviceOnSignOut } from './acquisition/bluetooth/cleanupDeviceOnSignOut';
import { DashboardPlaceholder, LoginPlaceholder } from './frame/interim';
import { InterimPage } from './frame/layout/InterimPage';
import { RootLayout } from './frame/layout/RootLayout';
import { provideSignOutCleanup, runSignOutCleanup } from './frame/session/signOutCleanup';

// The sign-out action waits for it; the root layout starts it at every later sign-out.
provideSignOutCleanup(cleanupDeviceOnSignOut);

export const routes: RouteObject[] = [
  {
    path: '/',
    element: <RootLayout onSignedOut={runSignOutCleanup} />,
    children: [
      { index: true, element: <InterimPage title="Velmora" /> },
      { path: 'auth', element: <InterimPage title="Sign in" /> },
      { path: 'auth/login', element: <InterimPage><LoginPlaceholder /></InterimPage> },
      { path: 'dashboard', element: <InterimPage><DashboardPlaceholder /></InterimPage> },
      { path: 'join/:token', element: <InterimPage title="Invitation" /> },
      { path: '*', element: <InterimPage title="Velmora" /> },
    ],
  },
];

export function createRouter() {
  return createBrowserRouter(routes);
}
