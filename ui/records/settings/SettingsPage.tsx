// "/settings": the user's card, the referral card, workspace, account and support rows,
// signing out and deleting the account.
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { PolicyLinks } from '../../frame/auth/policyLinks';
import { AppConfig } from '../../frame/config/settings';
import { MenuRow, TabBarSpacer, useAddressOpener } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { useSessionActions } from '../../frame/session/useSessionActions';
import { useFramePieces } from '../../frame/signedIn/framePieces';
import { useKioskEntry } from '../../frame/signedIn/useKioskEntry';
import { useAppSelector, useCurrentOrganization } from '../../frame/store/storeHooks';
import { AdminFrame } from '../common/AdminFrame';
import { useAdminServices } from '../common/AdminServices';
import { DeleteAccountDialog } from './DeleteAccountDialog';
import { hourMinute, monthDayYear, nameInitials } from './profileRules';
import { ReferralCard } from './ReferralCard';
import { ScanDurationDialog, scanDurationValue, SwitchOrganizationDialog, useEffectiveScanDuration } from './SettingsDialogs';
import { useSettingsNavigate } from './settingsScreens';

type OpenDialog = 'switch' | 'duration' | 'devices' | 'delete' | null;

interface Row {
  label: string;
  icon: string;
  route?: string;
  action?: () => void;
  value?: string;
  tone?: 'danger';
}

export function SettingsPage() {
  const openAddress = useAddressOpener();
  const { isDesktopOS } = useLayoutMode();
  const user = useAppSelector((state) => state.auth.user);
  const organizations = useAppSelector((state) => state.auth.organizations);
  const organization = useCurrentOrganization();
  const open = useSettingsNavigate();
  const navigate = useNavigate();
  const enterKiosk = useKioskEntry();
  const { BluetoothDevicesDialog } = useFramePieces();
  const { users, session } = useAdminServices();
  const { logout } = useSessionActions(session);
  const { duration } = useEffectiveScanDuration();
  const [dialog, setDialog] = useState<OpenDialog>(null);
  const close = () => setDialog(null);

  const currentName = (organizations.find((o) => o.id === organization.id) ?? organizations[0])?.name ?? '';
  const showReferral = Boolean(organization.role) && organization.role?.toLowerCase() !== 'member';

  const row = (r: Row) => {
    const runs = r.action ?? (r.route ? () => open(r.route as string) : undefined);
    const href = isDesktopOS && !r.action ? r.route : undefined;
    return <MenuRow key={r.label} label={r.label} icon={r.icon} value={r.value} tone={r.tone ?? 'default'} href={href} onClick={href ? undefined : runs} />;
  };

  const workspace: Row[] = [
    { label: 'Kiosk Mode', icon: 'pi pi-desktop', action: () => void enterKiosk() },
    { label: 'Organization Settings', icon: 'pi pi-building', route: '/organization' },
    ...(isDesktopOS ? [] : [{ label: 'Switch Organization', icon: 'pi pi-sync', value: currentName, action: () => setDialog('switch') }]),
    { label: 'Scan Duration', icon: 'pi pi-clock', value: scanDurationValue(duration), action: () => setDialog('duration') },
  ];
  const account: Row[] = [
    isDesktopOS ? { label: 'Devices', icon: 'pi pi-mobile', route: '/devices' } : { label: 'Devices', icon: 'pi pi-mobile', action: () => setDialog('devices') },
    { label: 'Change Password', icon: 'pi pi-lock', route: '/change-password' },
  ];
  const support: Row[] = [
    { label: 'About Velmora', icon: 'pi pi-info-circle', route: '/about' },
    { label: 'Privacy Policy', icon: 'pi pi-shield', action: () => void openAddress(PolicyLinks.privacy) },
    { label: 'Terms of Use', icon: 'pi pi-file', action: () => void openAddress(PolicyLinks.terms) },
    { label: 'FAQ', icon: 'pi pi-question-circle', route: '/faq' },
    { label: 'Contact Support', icon: 'pi pi-envelope', route: '/contact' },
    { label: 'My Tickets', icon: 'pi pi-ticket', route: '/support-tickets' },
  ];

  return (
    <AdminFrame title="Settings" line="Manage your account and preferences" mobileBack={false} className="settings-page">
      <section className="admin-card">
        <button type="button" className="admin-choice" aria-label="Edit profile" onClick={() => open('/edit-profile')}>
          <span className="admin-person">
            <span className="admin-initials" aria-hidden="true">
              {nameInitials(user.full_name)}
            </span>
            <span className="admin-person-text">
              <span>{user.full_name}</span>
              <span className="admin-person-sub">{user.email}</span>
            </span>
          </span>
          <i className="pi pi-chevron-right" aria-hidden="true" />
        </button>
        <div className="admin-form-grid" style={{ gridTemplateColumns: '1fr 1fr 1fr' }}>
          <div>
            <div className="admin-row-label">Member Since</div>
            <div>{monthDayYear(user.created_at)}</div>
          </div>
          <div>
            <div className="admin-row-label">Last Login</div>
            <div>{monthDayYear(user.last_login_at)}</div>
            <div className="admin-person-sub">{hourMinute(user.last_login_at)}</div>
          </div>
          <div>
            <div className="admin-row-label">App Version</div>
            <div>{`v${AppConfig.appVersion}`}</div>
          </div>
        </div>
      </section>
      {showReferral ? <ReferralCard onOpenReferrals={() => open('/referrals')} /> : null}
      <h2 className="admin-group-title">Workspace</h2>
      <section className="admin-card">{workspace.map(row)}</section>
      <h2 className="admin-group-title">Account</h2>
      <section className="admin-card">{account.map(row)}</section>
      <h2 className="admin-group-title">Support</h2>
      <section className="admin-card">{support.map(row)}</section>
      <section className="admin-card">{row({ label: 'Sign Out', icon: 'pi pi-sign-out', tone: 'danger', action: () => void logout() })}</section>
      <section className="admin-card admin-danger">{row({ label: 'Delete Account', icon: 'pi pi-trash', tone: 'danger', action: () => setDialog('delete') })}</section>
      <TabBarSpacer />
      <SwitchOrganizationDialog visible={dialog === 'switch'} onClose={close} />
      <ScanDurationDialog visible={dialog === 'duration'} onClose={close} />
      {dialog === 'devices' ? <BluetoothDevicesDialog open onClose={close} /> : null}
      <DeleteAccountDialog
        visible={dialog === 'delete'}
        onClose={close}
        deleteAccount={() => users.deleteMyAccount()}
        afterDelete={() => logout()}
        openBilling={() => navigate('/billing')}
      />
    </AdminFrame>
  );
}
