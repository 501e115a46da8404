// SettingsScreens: opens a settings sub-page on the screen stack where there is one, else by route.
import { createElement, useCallback, type ComponentType } from 'react';
import { useNavigate } from 'react-router';
import { useScreenStack } from '../../frame/kit';
import { OrganizationPage } from '../organization/OrganizationPage';
import { ChangePasswordPage } from './ChangePasswordPage';
import { EditProfilePage } from './EditProfilePage';
import { ReferralsPage } from './ReferralsPage';

/** The routes a settings row pushes on the stack (the help pages join as they are mounted). */
export const STACKED_ROUTES = ['/about', '/faq', '/contact', '/support-tickets', '/change-password', '/organization', '/edit-profile', '/referrals'] as const;

const screens = new Map<string, ComponentType>([
  ['/organization', OrganizationPage],
  ['/edit-profile', EditProfilePage],
  ['/change-password', ChangePasswordPage],
  ['/referrals', ReferralsPage],
]);

/** Lets another room hand in the page of a stacked route (the help pages). */
export function provideSettingsScreen(route: (typeof STACKED_ROUTES)[number], page: ComponentType): void {
  screens.set(route, page);
}

export function useSettingsNavigate(): (route: string) => void {
  const stack = useScreenStack();
  const navigate = useNavigate();
  return useCallback(
    (route: string) => {
      const page = screens.get(route);
      if (stack && page && (STACKED_ROUTES as readonly string[]).includes(route)) stack.push({ key: route, node: createElement(page) });
      else navigate(route);
    },
    [stack, navigate],
  );
}

export const SettingsScreens = { useSettingsNavigate, provideSettingsScreen } as const;
