// Interim pages the root layout mounts until the real ones land.
export { DashboardPlaceholder } from './DashboardPlaceholder';
