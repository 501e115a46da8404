// The interface's routes, all inside the root layout; the sensor clean-up is wired here
// because the frame may not reach into acquisition.
import { createBrowserRouter, type RouteObject } from 'react-router';
import { cleanupDeviceOnSignOut } from './acquisition/bluetooth/cleanupDeviceOnSignOut';
import { RootLayout } from './frame/layout/RootLayout';
import { InterimPage } from './frame/layout/InterimPage';

export const routes: RouteObject[] = [
  {
    path: '/',
    element: <RootLayout onSignedOut={cleanupDeviceOnSignOut} />,
    children: [
      { index: true, element: <InterimPage title="Velmora" /> },
      { path: 'auth', element: <InterimPage title="Sign in" /> },
      { path: 'auth/login', element: <InterimPage title="Sign in" /> },
      { path: 'dashboard', element: <InterimPage title="Dashboard" /> },
      { path: 'join/:token', element: <InterimPage title="Invitation" /> },
      { path: '*', element: <InterimPage title="Velmora" /> },
    ],
  },
];

export function createRouter() {
  return createBrowserRouter(routes);
}
