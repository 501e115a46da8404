// Component-test surroundings: a memory store, the toast service and (optionally) a router.
import type { ReactNode } from 'react';
import { Provider } from 'react-redux';
import type { Storage } from 'redux-persist';
import { ToastProvider } from '../kit/feedback/ToastService';
import { createStateStore, type StateStore } from '../store/stateStore';
import { setOrganization, setUser } from '../store/sessionSlice';

const memory: Storage = { getItem: async () => null, setItem: async () => undefined, removeItem: async () => undefined };

export interface HarnessOptions {
  user?: Record<string, unknown>;
  organization?: Record<string, unknown>;
}

export function createTestStore(options: HarnessOptions = {}): StateStore {
  const { store } = createStateStore(memory);
  if (options.user) store.dispatch(setUser(options.user));
  if (options.organization) store.dispatch(setOrganization(options.organization));
  return store;
}

/** A wrapper for render/renderHook around the given store. */
export function withPage(store: StateStore) {
  return function PageWrapper({ children }: { children?: ReactNode }) {
    return (
      <Provider store={store}>
        <ToastProvider>{children}</ToastProvider>
      </Provider>
    );
  };
}

/** Title and message of every toast card shown, in order. */
export function shownToasts(): { title: string; message: string }[] {
  return Array.from(document.querySelectorAll('.toast-card')).map((card) => ({
    title: card.querySelector('.toast-card-title')?.textContent ?? '',
    message: card.querySelector('.toast-card-message')?.textContent ?? '',
  }));
}

export const toastMessages = (): string[] => shownToasts().map((t) => t.message);
