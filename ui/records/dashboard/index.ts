// The dashboard folder's surface for harnesses: the page and the overview answer it reads.
export { DashboardPage } from './DashboardPage';
export type { DashboardOverview } from './dashboardRecords';
