// The outermost layout of every page: the provider tree, the start-up layer that holds the
// window until the cloud service answers its health probe, the identity watcher that moves
// the user between the sign-in pages and the start page, and the update prompt.
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { QueryClientProvider, type QueryClient } from '@tanstack/react-query';
import { PrimeReactProvider } from 'primereact/api';
import { Provider as StoreProvider } from 'react-redux';
import { PersistGate } from 'redux-persist/integration/react';
import { Outlet, useLocation, useNavigate } from 'react-router';
import { identity } from '../identity/identityService';
import { persistor, store } from '../store/pageStore';
import { setShowAllNearbyDevices } from '../store/sessionSlice';
import { FeedbackProviders } from '../kit/feedback/FeedbackProviders';
import { installKeyboardAvoidance } from '../kit/keyboard/keyboardAvoidance';
import { getPlatform, isMobileApp, isWeb as isWebPlatform } from '../platform/platformInfo';
import { PageBoundary } from '../scope/PageBoundary';
import { UpdatePrompt } from '../update/UpdatePrompt';
import { startAuthWatcher } from './authWatcher';
import { probeHealth } from './healthProbe';
import { clearOnSignOut, createQueryCache, followWindowFocus } from './queryCache';
import { captureReferral } from './referral';
import { StartupSplash, type HealthStatus } from './StartupSplash';

// Once per document load, not on client-side navigation.
if (typeof window !== 'undefined') captureReferral();

export const SHOW_CHILDREN_AFTER_MS = 500;
export const SHOW_CHILDREN_FAILSAFE_MS = 1500;
export const SHELL_FIRST_EVENT_DELAY_MS = 500;
/** The layer leaves the page this long after the probe succeeded (it fades over 150 ms). */
export const SPLASH_REMOVAL_MS = 250;

export interface RootLayoutProps {
  /** Started, not awaited, at every sign-out after the first state (the sensor clean-up). */
  onSignedOut?: () => unknown;
  /** The page; the router's outlet by default. */
  children?: ReactNode;
}

/** Sets `showAllNearbyDevices` back to true once the persisted state is restored. */
function resetNearbyDevices(): void {
  const apply = () => store.dispatch(setShowAllNearbyDevices(true));
  if (persistor.getState().bootstrapped) {
    apply();
    return;
  }
  const stop = persistor.subscribe(() => {
    if (!persistor.getState().bootstrapped) return;
    stop();
    apply();
  });
}

export function RootLayout({ onSignedOut, children }: RootLayoutProps) {
  const [cache] = useState<QueryClient>(() => {
    followWindowFocus();
    return createQueryCache();
  });
  useEffect(() => clearOnSignOut(cache, (listener) => identity().onUserChanged(listener)), [cache]);
  return (
    <QueryClientProvider client={cache}>
      <StartupFrame onSignedOut={onSignedOut}>{children ?? <Outlet />}</StartupFrame>
    </QueryClientProvider>
  );
}

function StartupFrame({ onSignedOut, children }: { onSignedOut?: () => unknown; children: ReactNode }) {
  const navigate = useNavigate();
  const location = useLocation();
  const [web, setWeb] = useState<boolean | undefined>(undefined);
  const [status, setStatus] = useState<HealthStatus>('idle');
  const [healthy, setHealthy] = useState(false);
  const [gaugeDone, setGaugeDone] = useState(false);
  const [showChildren, setShowChildren] = useState(false);
  const [splashRemoved, setSplashRemoved] = useState(false);
  const mounted = useRef(true);
  const statusRef = useRef<HealthStatus>('idle');
  const signedOutRef = useRef(onSignedOut);
  signedOutRef.current = onSignedOut;

  const runProbe = useCallback(() => {
    const next: HealthStatus = statusRef.current === 'error' ? 'retrying' : 'checking';
    statusRef.current = next;
    setStatus(next);
    void probeHealth().then((ok) => {
      if (!mounted.current) return;
      if (ok) {
        document.documentElement.classList.add('bg-main');
        setHealthy(true);
      }
      statusRef.current = ok ? 'success' : 'error';
      setStatus(statusRef.current);
    });
  }, []);

  const gaugeDoneRef = useRef(false);
  const onGaugeDone = useCallback(() => {
    if (gaugeDoneRef.current || statusRef.current === 'error') return;
    gaugeDoneRef.current = true;
    setGaugeDone(true);
    runProbe();
  }, [runProbe]);

  // Mount: keyboard avoidance, the platform, timers and the identity watcher.
  useEffect(() => {
    mounted.current = true;
    const undoKeyboard = installKeyboardAvoidance();
    const onWeb = isWebPlatform();
    setWeb(onWeb);
    if (onWeb) runProbe();
    if (isMobileApp(getPlatform())) {
      try {
        document.documentElement.classList.add('mobile-app');
      } catch {
        // cosmetic only
      }
    }
    const show = () => {
      if (mounted.current) setShowChildren(true);
    };
    const shortTimer = setTimeout(show, SHOW_CHILDREN_AFTER_MS);
    const failsafe = setTimeout(show, SHOW_CHILDREN_FAILSAFE_MS);
    const stopWatcher = startAuthWatcher({
      onUserChanged: (listener) => identity().onUserChanged(listener),
      firstEventDelayMs: onWeb ? 0 : SHELL_FIRST_EVENT_DELAY_MS,
      currentPath: () => window.location.pathname,
      replaceRoute: (path) => {
        if (mounted.current) void navigate(path, { replace: true });
      },
      showChildren: show,
      onSignedOut: () => void Promise.resolve(signedOutRef.current?.()).catch(() => undefined),
      resetNearbyDevices,
    });
    return () => {
      mounted.current = false;
      undoKeyboard();
      clearTimeout(shortTimer);
      clearTimeout(failsafe);
      stopWatcher();
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- mount-time steps run once
  }, []);

  // Off the sign-in pages, the sign-in surface colour of the boot script goes.
  useEffect(() => {
    if (!location.pathname.startsWith('/auth')) document.documentElement.classList.remove('auth-boot');
  }, [location.pathname]);

  useEffect(() => {
    if (!(healthy && status === 'success')) return undefined;
    const timer = setTimeout(() => setSplashRemoved(true), SPLASH_REMOVAL_MS);
    return () => clearTimeout(timer);
  }, [healthy, status]);

  return (
    <PrimeReactProvider>
      <StoreProvider store={store}>
        <PersistGate persistor={persistor} loading={null}>
          <FeedbackProviders>
            {showChildren ? (
              <>
                <UpdatePrompt />
                <PageBoundary path={location.pathname}>{children}</PageBoundary>
              </>
            ) : null}
          </FeedbackProviders>
        </PersistGate>
        {splashRemoved ? null : (
          <StartupSplash
            isWeb={web}
            status={status}
            healthy={healthy}
            gaugeDone={gaugeDone}
            onGaugeDone={onGaugeDone}
            onRetry={runProbe}
          />
        )}
      </StoreProvider>
    </PrimeReactProvider>
  );
}
