// The interface's routes, all inside the root layout. The sensor clean-up is wired here
// because the frame may not reach into acquisition.
import type { ReactElement } from 'react';
import { createBrowserRouter, type RouteObject } from 'react-router';
import { cleanupDeviceOnSignOut } from './acquisition/bluetooth/cleanupDeviceOnSignOut';
import { authRoutes } from './frame/auth/authRoutes';
import { InterimPage } from './frame/layout/InterimPage';
import { RootLayout } from './frame/layout/RootLayout';
import { provideSignOutCleanup, runSignOutCleanup } from './frame/session/signOutCleanup';
import { DevicesPage, DeviceStatusChip, LeaseKeeper } from './acquisition/devices';
import { KioskPage } from './acquisition/kiosk';
import { MonitorPage, SuperMonitorPage } from './acquisition/monitor';
import { FramePiecesProvider, type FramePieces } from './frame/signedIn/framePieces';
import { SIGNED_IN_ROUTES } from './frame/signedIn/navigation';
import { SignedInLayout } from './frame/signedIn/SignedInLayout';
import { KioskWindowLock } from './acquisition/kiosk/KioskWindowLock';
import { adminPages, recordPages } from './records';

// The sign-out action waits for it; the root layout starts it at every later sign-out.
provideSignOutCleanup(cleanupDeviceOnSignOut);

// The frame shows the sensor through these; it may not import acquisition itself.
const framePieces: FramePieces = { DeviceStatusChip, LeaseKeeper, KioskWindowLock };

/** Pages built so far; the other signed-in routes render empty inside the frame. */
const signedInPages: Record<string, ReactElement> = {
  '/devices': <DevicesPage />,
  '/monitor': <MonitorPage />,
  '/super-monitor': <SuperMonitorPage />,
  '/kiosk': <KioskPage />,
  ...recordPages,
  ...adminPages,
};

const signedIn: RouteObject = {
  element: (
    <FramePiecesProvider pieces={framePieces}>
      <SignedInLayout />
    </FramePiecesProvider>
  ),
  children: SIGNED_IN_ROUTES.map((path) => ({ path: path.slice(1), element: signedInPages[path] ?? null })),
};

export const routes: RouteObject[] = [
  {
    path: '/',
    element: <RootLayout onSignedOut={runSignOutCleanup} />,
    children: [
      // Shows nothing: the root layout's sign-in watcher sends the visitor on.
      { index: true, element: null },
      ...authRoutes,
      signedIn,
      { path: '*', element: <InterimPage title="Velmora" /> },
    ],
  },
];

export function createRouter() {
  return createBrowserRouter(routes);
}
