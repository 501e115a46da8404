// The interface's one application store: the persisted signed-in state, this window's device state
// and a scan kept after a failed upload.
import { combineReducers, configureStore } from '@reduxjs/toolkit';
import { FLUSH, PAUSE, PERSIST, persistReducer, persistStore, PURGE, REGISTER, REHYDRATE, type Storage } from 'redux-persist';
import createWebStorage from 'redux-persist/es/storage/createWebStorage';
import { deviceReducer } from './deviceSlice';
import { keptScanReducer } from './keptScanSlice';
import { sessionReducer } from './sessionSlice';

/** Local-storage key of the signed-in state: "persist:" + this. */
export const SESSION_PERSIST_KEY = 'auth';

export function createStateStore(storage: Storage = createWebStorage('local')) {
  const reducer = combineReducers({
    auth: persistReducer({ key: SESSION_PERSIST_KEY, storage }, sessionReducer),
    device: deviceReducer,
    keptScan: keptScanReducer,
  });
  const store = configureStore({
    reducer,
    middleware: (getDefault) =>
      getDefault({
        // redux-persist's own actions carry functions (its register and rehydrate callbacks).
        serializableCheck: { ignoredActions: [FLUSH, REHYDRATE, PAUSE, PERSIST, PURGE, REGISTER] },
      }),
  });
  const persistor = persistStore(store);
  return { store, persistor };
}

export type StateStore = ReturnType<typeof createStateStore>['store'];
export type RootState = ReturnType<StateStore['getState']>;
export type AppDispatch = StateStore['dispatch'];
