// The store folder's surface for harnesses: building the application store and the session actions.
export { createStateStore, SESSION_PERSIST_KEY, type StateStore, type RootState, type AppDispatch } from './stateStore';
export { setUser, setOrganization, setOrganizations, type SessionState } from './sessionSlice';
