// The Core tab: a spinner while the report or a chart request loads, then the chart suite.
import { LoadingIndicator } from '../../frame/kit';
import { ReportChartSuite } from '../reportCharts/ReportChartSuite';
import { useChartData } from '../reportCharts/useChartData';
import type { RawMetrics } from './rawMetrics';

export interface CoreTabProps {
  reportId: number | null;
  reportLoading: boolean;
  raw: RawMetrics | null;
  score: number;
  accent: string;
  gender: string | null;
  chronoAge: number | null;
  bioYears: number | null;
}

export function CoreTab({ reportId, reportLoading, ...rest }: CoreTabProps) {
  const charts = useChartData(reportId);
  if (reportLoading || charts.loading)
    return (
      <div className="details-loading" data-testid="core-loading">
        <LoadingIndicator />
      </div>
    );
  return <ReportChartSuite charts={charts} {...rest} />;
}
