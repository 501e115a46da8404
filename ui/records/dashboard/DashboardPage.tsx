// Route "/dashboard": the clinic's overview of a period, from one request.
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { AppButton, LoadingIndicator, TabBarSpacer } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { useCurrentOrganization } from '../../frame/store/storeHooks';
import { useClinicServices } from '../common/ClinicServices';
import { shortTime } from '../common/format';
import '../common/records.css';
import { PullToRefresh } from '../lists';
import { ActivityCard, AgeCard, AttentionCard, FleetCard, MixCard, OperatorsCard, ReadinessCard, RecentCard } from './DashboardCards';
import { HeadlineTiles } from './HeadlineTiles';
import { PeriodSelector } from './PeriodSelector';
import { periodText } from './dashboardText';
import { useDashboardOverview } from './periodPresets';
import './dashboard.css';

const TRUNCATED_TEXT = 'This range holds more scans than one read returns. The figures below cover part of it — narrow the range for exact numbers.';

export function DashboardPage() {
  const organization = useCurrentOrganization();
  const { dashboard } = useClinicServices();
  const { range, setRange, overview, loading, error, lastUpdated, reload } = useDashboardOverview(organization.id, dashboard.overview);
  const layout = useLayoutMode();
  const navigate = useNavigate();
  const [manual, setManual] = useState(false);
  const now = Date.now();

  const refresh = async () => {
    setManual(true);
    try {
      await reload();
    } finally {
      setManual(false);
    }
  };
  const line = `Showing ${periodText(range.from, range.to)}${overview ? ` · ${overview.summary.scans.value ?? 0} scans` : ''}`;
  const openPatient = (id: number | string) => navigate(`/patient/?id=${id}`);

  const header = layout.isDesktopOS ? (
    <div className="records-desktop-header dash-header">
      <div>
        <h1 className="records-page-title">Dashboard</h1>
        <p className="records-count">{line}</p>
      </div>
      <div className="records-desktop-tools">
        <PeriodSelector range={range} onChange={setRange} />
        <AppButton severity="secondary" icon={`pi pi-refresh ${loading ? 'pi-spin' : ''}`} disabled={loading} onClick={() => void refresh()}>
          Refresh
        </AppButton>
        {lastUpdated ? <span className="records-count">Updated at {shortTime(lastUpdated)}</span> : null}
      </div>
    </div>
  ) : (
    <PageHeader title="Dashboard">
      <p className="records-count dash-mobile-line">{line}</p>
      <PeriodSelector range={range} onChange={setRange} fullWidth />
    </PageHeader>
  );

  let body;
  if (loading && !manual) body = <LoadingIndicator />;
  else if (!overview) body = <p className="records-empty">Nothing to show yet.</p>;
  else
    body = (
      <>
        <HeadlineTiles overview={overview} />
        <div className="dash-grid dash-grid-wide">
          <div className="dash-column">
            <ActivityCard overview={overview} />
            <MixCard overview={overview} />
          </div>
          <div className="dash-column">
            <ReadinessCard overview={overview} />
            <OperatorsCard overview={overview} />
          </div>
        </div>
        <RecentCard overview={overview} onPatient={openPatient} />
        <AttentionCard overview={overview} now={now} onPatient={openPatient} />
        <div className="dash-grid">
          <AgeCard overview={overview} />
          <FleetCard overview={overview} now={now} />
        </div>
      </>
    );

  return (
    <div className="records-page dashboard-page" data-testid="dashboard-page">
      {header}
      <PullToRefresh onRefresh={refresh} isPullable={!loading}>
        <div className="dash-content">
          {error ? (
            <div className="dash-error" role="alert">
              {error}
            </div>
          ) : null}
          {overview?.truncated ? <div className="dash-warning">{TRUNCATED_TEXT}</div> : null}
          {body}
        </div>
      </PullToRefresh>
      <TabBarSpacer />
    </div>
  );
}
