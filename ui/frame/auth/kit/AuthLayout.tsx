// The layout of every page under "/auth": one full-height screen stack, so that a page's
// sub-pages slide over it and keep its address; the stack empties at every address change.
import { useCallback, type ReactNode } from 'react';
import { Outlet, useNavigate } from 'react-router';
import { ScreenStack, useScreenStack } from '../../kit/stack/ScreenStack';
import './authPages.css';

export function AuthLayout({ children }: { children?: ReactNode }) {
  return (
    <div className="auth-layout">
      <ScreenStack>{children ?? <Outlet />}</ScreenStack>
    </div>
  );
}

/** Opens a sub-page: pushed on the stack when there is one (the address stays), else by address. */
export function useOpenSubPage(): (route: string, page: ReactNode) => void {
  const stack = useScreenStack();
  const navigate = useNavigate();
  return useCallback(
    (route: string, page: ReactNode) => {
      if (stack) stack.push({ key: route, node: page });
      else void navigate(route);
    },
    [stack, navigate],
  );
}
