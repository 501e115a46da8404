// SettingsScreens: opens a settings sub-page on the screen stack where there is one, else by route.
import { createElement, useCallback, type ComponentType } from 'react';
import { useNavigate } from 'react-router';
import { useScreenStack } from '../../frame/kit';
import { OrganizationPage } from '../organization/OrganizationPage';
import { AboutPage } from '../support/AboutPage';
import { ContactPage } from '../support/ContactPage';
import { FaqPage } from '../support/FaqPage';
import { SupportTicketsPage } from '../support/SupportTicketsPage';
import { ChangePasswordPage } from './ChangePasswordPage';
import { EditProfilePage } from './EditProfilePage';
import { ReferralsPage } from './ReferralsPage';

/** The pages a settings row pushes on the stack, by route. */
const screens: ReadonlyMap<string, ComponentType> = new Map<string, ComponentType>([
  ['/about', AboutPage],
  ['/faq', FaqPage],
  ['/contact', ContactPage],
  ['/support-tickets', SupportTicketsPage],
  ['/change-password', ChangePasswordPage],
  ['/organization', OrganizationPage],
  ['/edit-profile', EditProfilePage],
  ['/referrals', ReferralsPage],
]);

export function useSettingsNavigate(): (route: string) => void {
  const stack = useScreenStack();
  const navigate = useNavigate();
  return useCallback(
    (route: string) => {
      const page = screens.get(route);
      if (stack && page) stack.push({ key: route, node: createElement(page) });
      else navigate(route);
    },
    [stack, navigate],
  );
}

export const SettingsScreens = { useSettingsNavigate } as const;
