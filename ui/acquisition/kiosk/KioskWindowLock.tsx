// Applies the window lock while the kiosk shows: locked on entry, unlocked when it goes; a
// system administrator's kiosk stays unlocked, decided again whenever the role changes.
// Whoever's kiosk it is, the web view offers no context menu on it: not even a text field's
// entries belong to a patient's flow.
import { useEffect } from 'react';
import { useAppSelector } from '../../frame/store/storeHooks';
import { lockKioskWindow, unlockKioskWindow } from './windowLock';

const refuseMenu = (event: Event) => event.preventDefault();

export function KioskWindowLock(): null {
  const administrator = useAppSelector((state) => state.auth.user.system_role === 'admin');
  useEffect(() => {
    void (administrator ? unlockKioskWindow() : lockKioskWindow());
    return () => void unlockKioskWindow();
  }, [administrator]);
  useEffect(() => {
    document.addEventListener('contextmenu', refuseMenu, true);
    return () => document.removeEventListener('contextmenu', refuseMenu, true);
  }, []);
  return null;
}
