// The Core tab: a spinner while the report or a chart request loads, then the chart suite.
import { LoadingIndicator } from '../../frame/kit';
import { ReportChartSuite, type ReportChartSuiteProps } from '../reportCharts/ReportChartSuite';
import { useChartData } from '../reportCharts/useChartData';

export interface CoreTabProps extends Omit<ReportChartSuiteProps, 'charts'> {
  reportId: number | null;
  reportLoading: boolean;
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
