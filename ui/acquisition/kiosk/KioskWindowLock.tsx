// Applies the window lock while the kiosk shows: locked on entry, unlocked when it goes; a
// system administrator's kiosk stays unlocked, decided again whenever the role changes.
import { useEffect } from 'react';
import { useAppSelector } from '../../frame/store/storeHooks';
import { lockKioskWindow, unlockKioskWindow } from './windowLock';

export function KioskWindowLock(): null {
  const administrator = useAppSelector((state) => state.auth.user.system_role === 'admin');
  useEffect(() => {
    void (administrator ? unlockKioskWindow() : lockKioskWindow());
    return () => void unlockKioskWindow();
  }, [administrator]);
  return null;
}
