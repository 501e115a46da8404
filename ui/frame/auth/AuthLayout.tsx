// The layout of every page under "/auth": one full-height screen stack, so that a page's
// sub-pages slide over it and keep its address; the stack empties at every address change.
// It hands the pages the table of them, through which they open one another by name.
import type { ReactNode } from 'react';
import { Outlet } from 'react-router';
import { ScreenStack } from '../kit/stack/ScreenStack';
import { AUTH_PAGES } from './authPages';
import { AuthPagesContext } from './kit/subPages';
import './kit/authPages.css';

export function AuthLayout({ children }: { children?: ReactNode }) {
  return (
    <AuthPagesContext.Provider value={AUTH_PAGES}>
      <div className="auth-layout">
        <ScreenStack>{children ?? <Outlet />}</ScreenStack>
      </div>
    </AuthPagesContext.Provider>
  );
}
