// The dashboard's one request: the whole overview of a period.
import { apiV2, type Api } from '../../frame/api/apiClient';
import type { DashboardOverview } from './dashboardRecords';
import type { OverviewFetcher } from './periodPresets';

export interface DashboardServiceShape {
  overview: OverviewFetcher;
}

export function createDashboardService(api: Api): DashboardServiceShape {
  return { overview: (query) => api.get<DashboardOverview>('/dashboard/overview', query) };
}

export const DashboardService: DashboardServiceShape = createDashboardService(apiV2);
