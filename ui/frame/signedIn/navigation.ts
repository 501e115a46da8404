// The signed-in routes, the sidebar and tab-bar entries and when each counts as active.
export const SIGNED_IN_ROUTES = [
  '/dashboard', '/monitor', '/super-monitor', '/kiosk', '/patients', '/patient', '/devices', '/reports',
  '/report-details', '/functional-profile', '/organization', '/organization/edit-name', '/organization/edit-address',
  '/billing', '/settings', '/edit-profile', '/change-password', '/referrals', '/support-tickets', '/contact', '/faq', '/about',
] as const;

export const ROOT_ROUTES = ['/dashboard', '/monitor', '/patients', '/reports', '/settings'] as const;

/** Equal to the prefix, or below it ("/a" matches "/a/b", never "/ab"). */
export const matchesPrefix = (path: string, prefix: string) => path === prefix || path.startsWith(`${prefix}/`);

export const isRootPath = (path: string) => ROOT_ROUTES.some((root) => matchesPrefix(path, root));

export interface SidebarEntry {
  label: string;
  route: string;
  icon: string;
}

export const SIDEBAR_SECTIONS: { heading: string; entries: SidebarEntry[] }[] = [
  {
    heading: 'Velmora',
    entries: [
      { label: 'Dashboard', route: '/dashboard', icon: 'pi pi-home' },
      { label: 'Monitor', route: '/monitor', icon: 'pi pi-heart' },
      { label: 'Patients', route: '/patients', icon: 'pi pi-users' },
      { label: 'Devices', route: '/devices', icon: 'pi pi-mobile' },
      { label: 'Reports', route: '/reports', icon: 'pi pi-file' },
    ],
  },
  {
    heading: 'Manage Organization',
    entries: [
      { label: 'Organization Settings', route: '/organization', icon: 'pi pi-building' },
      { label: 'Billing', route: '/billing', icon: 'pi pi-credit-card' },
    ],
  },
  {
    heading: 'About',
    entries: [
      { label: 'About Velmora', route: '/about', icon: 'pi pi-info-circle' },
      { label: 'Contact Support', route: '/contact', icon: 'pi pi-envelope' },
      { label: 'My Tickets', route: '/support-tickets', icon: 'pi pi-ticket' },
      { label: 'Settings', route: '/settings', icon: 'pi pi-cog' },
      { label: 'FAQ', route: '/faq', icon: 'pi pi-question-circle' },
    ],
  },
];

/** Sidebar rule: the path starts with the route; "/" only on "/". */
export const sidebarEntryActive = (path: string, route: string) => (route === '/' ? path === '/' : path.startsWith(route));

export const TAB_ENTRIES: { label: string; route: string; icon: string; activeFor: string[] }[] = [
  { label: 'Dashboard', route: '/dashboard', icon: 'pi pi-home', activeFor: ['/dashboard'] },
  { label: 'Monitor', route: '/monitor', icon: 'pi pi-heart', activeFor: ['/monitor', '/super-monitor'] },
  { label: 'Patients', route: '/patients', icon: 'pi pi-users', activeFor: ['/patients', '/patient'] },
  { label: 'Reports', route: '/reports', icon: 'pi pi-file', activeFor: ['/reports', '/report-details', '/sessions'] },
  {
    label: 'Settings',
    route: '/settings',
    icon: 'pi pi-cog',
    activeFor: ['/settings', '/about', '/faq', '/contact', '/support-tickets', '/organization', '/devices', '/functional-profile', '/change-password'],
  },
];

export const activeTab = (path: string) => TAB_ENTRIES.find((tab) => tab.activeFor.some((p) => matchesPrefix(path, p)))?.label ?? null;

/** With one trailing "/" removed, the path is "/kiosk". */
export const isKioskPath = (path: string) => (path.endsWith('/') ? path.slice(0, -1) : path) === '/kiosk';

/** "/billing" for velmora://billing and velmora:billing (host + path, trailing slashes removed); else null. */
export function deepLinkRoute(link: string): string | null {
  let url: URL;
  try {
    url = new URL(link);
  } catch {
    return null;
  }
  if (url.protocol !== 'velmora:') return null;
  return `${url.host}${url.pathname}`.replace(/\/+$/, '') === 'billing' ? '/billing' : null;
}
