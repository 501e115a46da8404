// Whether the signed-in user is one of the staff who may search devices by name.
import { privilegedEmails } from '../../frame/config/settings';
import { useAppSelector } from '../../frame/store/storeHooks';

export function isPrivilegedEmail(email: string | undefined, list: readonly string[] = privilegedEmails): boolean {
  if (typeof email !== 'string') return false;
  return list.includes(email.trim().toLowerCase());
}

export function usePrivilegedUser(list: readonly string[] = privilegedEmails): boolean {
  const email = useAppSelector((state) => state.auth.user.email);
  return isPrivilegedEmail(email, list);
}
