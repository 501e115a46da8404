// How a sign-in page opens another: by name, through the table of them that the auth layout
// hands down (authPages.tsx), so that no page imports another.
import { createContext, useCallback, useContext, type ReactElement } from 'react';
import { useNavigate } from 'react-router';
import { useScreenStack } from '../../kit/stack/ScreenStack';

/** The pages under "/auth", each by its path below it. */
export type AuthPageName = 'login' | 'email' | 'sign-up' | 'sign-up/email' | 'callback' | 'verify-email' | 'force-password' | 'forgot-password' | 'welcome';
export type AuthPages = Readonly<Record<AuthPageName, ReactElement>>;

export const AuthPagesContext = createContext<AuthPages | null>(null);

/** Opens a sub-page: pushed on the stack when there is one (the address stays), else by address. */
export function useOpenSubPage(): (name: AuthPageName) => void {
  const pages = useContext(AuthPagesContext);
  const stack = useScreenStack();
  const navigate = useNavigate();
  return useCallback(
    (name: AuthPageName) => {
      const route = `/auth/${name}`;
      const page = pages?.[name];
      if (stack && page) stack.push({ key: route, node: page });
      else void navigate(route);
    },
    [pages, stack, navigate],
  );
}
