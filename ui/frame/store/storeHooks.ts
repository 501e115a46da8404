import { useDispatch, useSelector } from 'react-redux';
import type { Organization } from '../domain';
import type { AppDispatch, RootState } from './stateStore';

export const useAppDispatch = useDispatch.withTypes<AppDispatch>();
export const useAppSelector = useSelector.withTypes<RootState>();

export function useCurrentOrganization(): Organization {
  return useAppSelector((state) => state.auth.organization);
}

export const StoreHooks = { useAppDispatch, useAppSelector } as const;
