// Interim pages the root layout mounts until the real ones land.
export { LoginPlaceholder } from './LoginPlaceholder';
export { DashboardPlaceholder } from './DashboardPlaceholder';
