// The phone frame's floating tab bar, shown on the five root routes only.
import { Link, useLocation } from 'react-router';
import { SafeAreaSpacer } from '../kit';
import { activeTab, isRootPath, TAB_ENTRIES } from './navigation';
import './signedIn.css';

export function MobileTabBar() {
  const { pathname } = useLocation();
  if (!isRootPath(pathname)) return null;
  const active = activeTab(pathname);
  return (
    <div className="mobile-tab-bar" data-testid="mobile-tab-bar">
      <nav className="mobile-tab-bar-pill" aria-label="Tabs">
        {TAB_ENTRIES.map((tab) => (
          <Link
            key={tab.route}
            to={tab.route}
            className={`mobile-tab${tab.label === active ? ' mobile-tab-active' : ''}`}
            aria-current={tab.label === active ? 'page' : undefined}
          >
            <i className={tab.icon} aria-hidden="true" />
            {tab.label}
          </Link>
        ))}
      </nav>
      <SafeAreaSpacer position="bottom" />
    </div>
  );
}
