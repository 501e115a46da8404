// Every signed-in page: the lease keeper, deep links, the access check on forbidden answers,
// the session guard, the kiosk lock and the navigation frame of the layout mode.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { useStore } from 'react-redux';
import { Outlet, useLocation, useNavigate } from 'react-router';
import { invoke, isNativeShell, listen } from '../bridge';
import { onForbidden } from '../api/apiClient';
import { identity } from '../identity/identityService';
import { ScreenStack, useToast } from '../kit';
import { SidebarProvider } from '../layout/SidebarContext';
import { useLayoutMode } from '../platform/layoutMode';
import { QueryKeys } from '../api/queryKeys';
import { PageBoundary } from '../scope/PageBoundary';
import { usePageScope } from '../scope/usePageScope';
import type { AnswerScope } from '../scope/answerScope';
import { isEmptyAnswer } from '../domain';
import { UserService } from '../session/userService';
import { setUser } from '../store/sessionSlice';
import type { RootState } from '../store/stateStore';
import { useAppSelector } from '../store/storeHooks';
import { AccessCheckProvider } from './accessCheckContext';
import { AppSidebar } from './AppSidebar';
import { DesktopHeader } from './DesktopHeader';
import { useFramePieces } from './framePieces';
import { MobileTabBar } from './MobileTabBar';
import { NativeStackTransitions } from './NativeStackTransitions';
import { deepLinkRoute, isKioskPath } from './navigation';
import { createOrganizationAccessCheck, WELCOME_PATH } from './organizationAccessCheck';
import { runSessionGuard } from './sessionGuard';
import './signedIn.css';

function useDeepLinks(open: (route: string) => void, answerScope: () => AnswerScope) {
  useEffect(() => {
    if (!isNativeShell()) return undefined;
    const scope = answerScope();
    let unlisten: (() => void) | undefined;
    const take = (urls: unknown) => {
      if (!Array.isArray(urls) || !scope.holds()) return;
      const route = urls.map((u) => (typeof u === 'string' ? deepLinkRoute(u) : null)).find((r) => r !== null);
      if (route) open(route);
    };
    invoke<unknown>('plugin:deep-link|get_current').then(take, () => undefined);
    listen<unknown>('deep-link://new-url', (event) => take(event.payload)).then(
      (stop) => (scope.holds() ? (unlisten = stop) : stop()),
      () => undefined,
    );
    return () => unlisten?.();
  }, [open, answerScope]);
}

/**
 * The navigation frame around the page. `scopeKey` names the signed-in user and clinic: at a
 * clinic switch the page and the pushed screens are drawn anew, so nothing of the old clinic
 * stays on screen while the new one loads or fails, and what the old page started ends with it.
 */
function Frame({ scopeKey, children }: { scopeKey: string; children: ReactNode }) {
  const layout = useLayoutMode();
  const store = useStore<RootState>();
  const { pathname } = useLocation();
  const answerScope = usePageScope();
  useEffect(() => {
    const scope = answerScope();
    UserService.getMyUser().then(
      (user) => {
        if (user && scope.holds()) store.dispatch(setUser({ ...user }));
      },
      () => undefined,
    );
  }, [pathname, store, answerScope]);

  const page = (
    <PageBoundary key={scopeKey} path={pathname}>
      {children}
    </PageBoundary>
  );
  if (layout.isDesktopOS) {
    return (
      <div className="signed-in-desktop">
        <AppSidebar mode="overlay" />
        <div className="signed-in-column">
          <DesktopHeader />
          <main className="signed-in-page">{page}</main>
        </div>
      </div>
    );
  }
  return (
    <div className="signed-in-row">
      {layout.isTabletLayout ? <AppSidebar mode="push" /> : null}
      <div className="signed-in-column">
        <ScreenStack key={scopeKey}>
          <NativeStackTransitions>{page}</NativeStackTransitions>
          {layout.isTabletLayout ? null : <MobileTabBar />}
        </ScreenStack>
      </div>
    </div>
  );
}

export function SignedInLayout({ children }: { children?: ReactNode }) {
  const { LeaseKeeper, KioskWindowLock } = useFramePieces();
  const store = useStore<RootState>();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const toast = useToast();
  const queryClient = useQueryClient();
  const [ready, setReady] = useState(false);
  const userId = useAppSelector((state) => state.auth.user.id);
  const resetRequired = useAppSelector((state) => state.auth.user.password_reset_required);
  const organizationId = useAppSelector((state) => state.auth.organization.id);
  const kioskMode = useAppSelector((state) => state.auth.kioskMode);
  const replace = useCallback((path: string) => navigate(path, { replace: true }), [navigate]);
  // Answers for this layout: while it is mounted, in the session, user and clinic that asked.
  const layoutScope = usePageScope();
  // The steps that follow a passed guard: their answers count while that readiness lasts.
  const readyScope = usePageScope(ready);

  // The "welcome" outcome empties the clinic and leaves for the welcome page. The emptied clinic
  // re-renders this layout before the navigation unmounts it, so the guard would see a user
  // without a clinic and sign them out; once the layout is leaving for welcome, guard runs stop.
  const leavingForWelcome = useRef(false);
  const accessCheck = useMemo(
    () =>
      createOrganizationAccessCheck({
        getState: store.getState,
        dispatch: store.dispatch,
        getMyOrganizations: () => UserService.getMyOrganizations(),
        scope: layoutScope,
        toast,
        replace: (path) => {
          if (path === WELCOME_PATH) leavingForWelcome.current = true;
          replace(path);
        },
      }),
    [store, toast, replace, layoutScope],
  );

  const openDeepLink = useCallback(
    (route: string) => {
      void queryClient.invalidateQueries({ queryKey: QueryKeys.billing(store.getState().auth.organization.id ?? null) });
      navigate(route);
    },
    [queryClient, store, navigate],
  );
  useDeepLinks(openDeepLink, layoutScope);

  useEffect(() => onForbidden(() => void accessCheck()), [accessCheck]);

  // A newer run cancels the older; an unmount cancels the last, so it signs nobody out.
  const generation = useRef(0);
  useEffect(() => {
    const run = ++generation.current;
    const cancelled = () => generation.current !== run || leavingForWelcome.current;
    void runSessionGuard(
      {
        getState: store.getState,
        identityReady: () => identity().ready(),
        hasIdentityUser: () => identity().currentUser() !== null,
        signOut: () => identity().signOut(),
      },
      cancelled,
    ).then((outcome) => {
      if (outcome === 'cancelled') return;
      if (outcome === 'ready') {
        setReady(true);
        return;
      }
      setReady(false);
      replace(outcome === 'login' ? '/auth/login' : '/auth/force-password');
    });
    return () => {
      if (generation.current === run) generation.current += 1;
    };
  }, [userId, resetRequired, organizationId, store, replace]);

  useEffect(() => {
    if (!ready) return;
    // A sign-out, a clinic switch or a failed guard meanwhile: neither the answer nor the check applies.
    const scope = readyScope();
    const email = identity().currentUser()?.email;
    const sync = email
      ? UserService.syncUser(email).then(
          (user) => {
            // An empty record is no user, as after a sign-in; storing it would sign the user out.
            if (user && !isEmptyAnswer(user) && scope.holds()) store.dispatch(setUser(user));
          },
          () => undefined,
        )
      : Promise.resolve();
    void sync.then(() => {
      if (scope.holds()) void accessCheck({ force: true });
    });
  }, [ready, store, accessCheck, readyScope]);

  const onKioskPage = isKioskPath(pathname);
  useEffect(() => {
    if (kioskMode && !onKioskPage) replace('/kiosk');
  }, [kioskMode, onKioskPage, replace]);

  const page = children ?? <Outlet />;
  const scopeKey = `${userId ?? ''}:${organizationId ?? ''}`;
  return (
    <AccessCheckProvider check={accessCheck}>
      <LeaseKeeper />
      {!ready ? (
        <div className="signed-in-blank" data-testid="signed-in-blank" />
      ) : kioskMode ? (
        onKioskPage ? (
          <div className="signed-in-kiosk">
            <KioskWindowLock />
            <PageBoundary key={scopeKey} path={pathname}>
              {page}
            </PageBoundary>
          </div>
        ) : null
      ) : (
        <SidebarProvider>
          <Frame scopeKey={scopeKey}>{page}</Frame>
        </SidebarProvider>
      )}
    </AccessCheckProvider>
  );
}
