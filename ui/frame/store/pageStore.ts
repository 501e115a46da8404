// The page's store, created once when the interface loads.
import { createStateStore } from './stateStore';

export const { store, persistor } = createStateStore();
