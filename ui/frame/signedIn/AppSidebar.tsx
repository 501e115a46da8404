// The sidebar: logo, organization switcher, the three sections and the Kiosk Mode button.
import { useEffect } from 'react';
import { useWidthAtLeast } from './useWindowWidth';
import { Link, useLocation } from 'react-router';
import { AppButton, SelectField } from '../kit';
import { useSidebar } from '../layout/SidebarContext';
import { setOrganization } from '../store/sessionSlice';
import { useAppDispatch, useAppSelector } from '../store/storeHooks';
import { SIDEBAR_SECTIONS, sidebarEntryActive } from './navigation';
import { useKioskEntry } from './useKioskEntry';
import './signedIn.css';

export const WIDE_SIDEBAR_FROM_PX = 1024;

export function NavItem({ label, icon, route, active, onNavigate }: { label: string; icon: string; route: string; active: boolean; onNavigate?: () => void }) {
  return (
    <Link to={route} className={`nav-item${active ? ' nav-item-active' : ''}`} aria-current={active ? 'page' : undefined} onClick={onNavigate}>
      <i className={icon} aria-hidden="true" />
      {label}
    </Link>
  );
}

function OrganizationSwitcher() {
  const dispatch = useAppDispatch();
  const organizations = useAppSelector((state) => state.auth.organizations);
  const current = useAppSelector((state) => state.auth.organization);
  const value = current.id ?? organizations[0]?.id ?? '';
  return (
    <SelectField
      label="Organization"
      theme="dark"
      value={value}
      options={organizations}
      optionLabel="name"
      optionValue="id"
      placeholder={organizations.length === 0 ? 'No organizations' : 'Select organization'}
      disabled={organizations.length === 0}
      onChangeValue={(id) => {
        const chosen = organizations.find((o) => o.id === id);
        if (chosen && chosen.id !== current.id) dispatch(setOrganization({ ...chosen }));
      }}
    />
  );
}

export function AppSidebar({ mode = 'overlay' }: { mode?: 'overlay' | 'push' }) {
  const { isOpen, open, close } = useSidebar();
  const { pathname } = useLocation();
  const wide = useWidthAtLeast(WIDE_SIDEBAR_FROM_PX);
  const enterKiosk = useKioskEntry();
  useEffect(() => {
    if (mode === 'push') open();
  }, [mode, open]);

  const drawer = mode === 'overlay' && !wide;
  const closeOnNavigate = mode === 'overlay' ? close : undefined;
  const panel = (
    <nav className={`app-sidebar${drawer ? ` app-sidebar-drawer${isOpen ? '' : ' app-sidebar-drawer-closed'}` : ''}`} aria-label="Main">
      <div className="app-sidebar-logo">Velmora</div>
      <OrganizationSwitcher />
      {SIDEBAR_SECTIONS.map((section) => (
        <div key={section.heading}>
          <div className="app-sidebar-heading">{section.heading}</div>
          {section.entries.map((entry) => (
            <NavItem key={entry.route} {...entry} active={sidebarEntryActive(pathname, entry.route)} onNavigate={closeOnNavigate} />
          ))}
        </div>
      ))}
      <AppButton
        severity="secondary"
        icon="pi pi-tablet"
        onClick={() => {
          close();
          enterKiosk();
        }}
      >
        Kiosk Mode
      </AppButton>
    </nav>
  );
  if (mode === 'push') {
    return (
      <div className="app-sidebar-push" style={{ width: isOpen ? 260 : 0 }}>
        {panel}
      </div>
    );
  }
  return (
    <>
      {drawer && isOpen ? <div className="app-sidebar-backdrop" data-testid="sidebar-backdrop" onClick={close} /> : null}
      {panel}
    </>
  );
}
