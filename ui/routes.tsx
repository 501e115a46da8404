// The interface's routes, all inside the root layout. The sensor clean-up is wired here
// because the frame may not reach into acquisition. The sign-in pages come with the first
// load; the signed-in frame and each signed-in page load when first shown.
import { lazy, Suspense, type ReactElement } from 'react';
import { createBrowserRouter, type RouteObject } from 'react-router';
import { authRoutes } from './frame/auth/authRoutes';
import { InterimPage } from './frame/layout/InterimPage';
import { RootLayout } from './frame/layout/RootLayout';
import { provideSignOutCleanup, runSignOutCleanup } from './frame/session/signOutCleanup';
import { SIGNED_IN_ROUTES } from './frame/signedIn/navigation';

// The sign-out action waits for it; the root layout starts it at every later sign-out.
provideSignOutCleanup(() => import('./acquisition/bluetooth/cleanupDeviceOnSignOut').then((m) => m.cleanupDeviceOnSignOut()));

/** The scanning pages by signed-in path; every other signed-in path has its page among the records'. */
const scanningPages: Record<string, () => Promise<ReactElement>> = {
  '/devices': () => import('./acquisition/devices').then((m) => <m.DevicesPage />),
  '/monitor': () => import('./acquisition/monitor').then((m) => <m.MonitorPage />),
  '/super-monitor': () => import('./acquisition/monitor').then((m) => <m.SuperMonitorPage />),
  '/kiosk': () => import('./acquisition/kiosk').then((m) => <m.KioskPage />),
};

const recordPage = (path: string) => import('./records').then((m) => m.recordPages[path] ?? m.adminPages[path] ?? null);

/**
 * An element whose module loads when it is first rendered. The root layout (and its start-up
 * screen) renders at once whatever the address; a page still loading shows nothing, and a move
 * to it keeps the page before in sight until it is there (the router's moves are transitions).
 */
function loadedWhenShown(load: () => Promise<ReactElement | null>): ReactElement {
  const Loaded = lazy(async () => {
    const element = await load();
    return { default: () => element };
  });
  return (
    <Suspense fallback={null}>
      <Loaded />
    </Suspense>
  );
}

const signedIn: RouteObject = {
  element: loadedWhenShown(() => import('./signedInFrame').then((m) => m.signedInFrame)),
  children: SIGNED_IN_ROUTES.map((path) => ({
    path: path.slice(1),
    element: loadedWhenShown(scanningPages[path] ?? (() => recordPage(path))),
  })),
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
