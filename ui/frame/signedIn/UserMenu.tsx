// The avatar button and its menu: who is signed in, Kiosk Mode, Settings, Sign Out.
import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { MenuRow } from '../kit';
import { useSessionActions } from '../session/useSessionActions';
import { useAppSelector } from '../store/storeHooks';
import { useKioskEntry } from './useKioskEntry';
import { useWidthAtLeast } from './useWindowWidth';
import './signedIn.css';

/** First letters of the first two words, upper-cased. */
export function initialsOf(fullName: string | undefined): string {
  return (fullName ?? '')
    .split(' ')
    .filter((word) => word !== '')
    .slice(0, 2)
    .map((word) => word[0].toUpperCase())
    .join('');
}

const capitalised = (text: string | undefined) => (text ? text[0].toUpperCase() + text.slice(1) : '');

function Avatar({ imageUrl, fullName }: { imageUrl?: string | null; fullName?: string }) {
  return imageUrl ? (
    <img className="user-avatar" src={imageUrl} alt="" />
  ) : (
    <span className="user-avatar user-avatar-initials">{initialsOf(fullName)}</span>
  );
}

export function UserMenu({ avatarOnly = false }: { avatarOnly?: boolean }) {
  const user = useAppSelector((state) => state.auth.user);
  const [open, setOpen] = useState(false);
  const wide = useWidthAtLeast(768);
  const navigate = useNavigate();
  const enterKiosk = useKioskEntry();
  const { logout } = useSessionActions();
  const root = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return undefined;
    const onDown = (event: MouseEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', onDown);
    return () => document.removeEventListener('mousedown', onDown);
  }, [open]);

  if (user.id === null || user.id === undefined) return null;
  const choose = (action: () => unknown) => () => {
    setOpen(false);
    action();
  };
  return (
    <div className="user-menu" ref={root}>
      {!avatarOnly && wide ? (
        <div className="user-menu-name">
          <div>{user.full_name}</div>
          <div className="user-menu-role">{capitalised(user.system_role)}</div>
        </div>
      ) : null}
      <button type="button" className="user-menu-button" aria-label="User menu" aria-haspopup="menu" aria-expanded={open} onClick={() => setOpen(!open)}>
        <Avatar imageUrl={user.image_url} fullName={user.full_name} />
      </button>
      {open ? (
        <div className="user-menu-popup" role="menu">
          <div className="user-menu-header">
            <Avatar imageUrl={user.image_url} fullName={user.full_name} />
            <div>
              <div className="user-menu-fullname">{user.full_name}</div>
              <div className="user-menu-email">{user.email}</div>
            </div>
          </div>
          <MenuRow label="Kiosk Mode" icon="pi pi-tablet" onClick={choose(enterKiosk)} />
          <MenuRow label="Settings" icon="pi pi-cog" onClick={choose(() => navigate('/settings'))} />
          <MenuRow label="Sign Out" icon="pi pi-sign-out" tone="danger" chevron={false} onClick={choose(() => void logout())} />
        </div>
      ) : null}
    </div>
  );
}
