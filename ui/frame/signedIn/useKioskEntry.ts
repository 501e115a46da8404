// The kiosk entry guard as a page action.
import { useCallback } from 'react';
import { useStore } from 'react-redux';
import { useNavigate } from 'react-router';
import { useToast } from '../kit';
import type { RootState } from '../store/stateStore';
import { enterKioskMode } from './kioskEntry';

export function useKioskEntry(): () => boolean {
  const store = useStore<RootState>();
  const toast = useToast();
  const navigate = useNavigate();
  return useCallback(
    () => enterKioskMode({ getState: store.getState, dispatch: store.dispatch, toast, replace: (path) => navigate(path, { replace: true }) }),
    [store, toast, navigate],
  );
}
