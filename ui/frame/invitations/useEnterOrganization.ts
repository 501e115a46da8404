// Enters the user into a clinic: the account and organizations read again, that clinic made
// current, then on to the route (replacing the history entry).
import { useCallback } from 'react';
import { useNavigate } from 'react-router';
import { useAuthServices } from '../auth/authServices';
import { isEmptyAnswer } from '../domain';
import { bothHold, sessionScope } from '../scope/answerScope';
import { useMountScope } from '../scope/usePageScope';
import { setOrganization, setOrganizations, setUser } from '../store/sessionSlice';
import { useAppDispatch } from '../store/storeHooks';

export function useEnterOrganization(): (organizationId: number | null | undefined, route?: string) => Promise<void> {
  const { identity, users } = useAuthServices();
  const dispatch = useAppDispatch();
  const navigate = useNavigate();
  const mountScope = useMountScope();
  return useCallback(
    async (organizationId, route = '/dashboard') => {
      // Signed out or the page left meanwhile: nobody is entered (the store stays as the sign-out left it).
      const scope = bothHold(mountScope(), sessionScope());
      const email = identity.currentUser()?.email;
      if (email) {
        const answer = await users.syncUser(email);
        if (!scope.holds()) return;
        // An empty record is no user, as after a sign-in; storing it would sign the user out.
        if (!isEmptyAnswer(answer)) dispatch(setUser(answer));
      }
      const listed = await users.getMyOrganizations();
      if (!scope.holds()) return;
      dispatch(setOrganizations(listed.map((o) => ({ ...o }))));
      const current = listed.find((o) => o.id === organizationId) ?? listed[0];
      dispatch(setOrganization(current ? { ...current } : null));
      void navigate(route, { replace: true });
    },
    [identity, users, dispatch, navigate, mountScope],
  );
}
