// One report with its whole session: score, patient, ages, and the four tabs.
import { useEffect, useMemo, useState } from 'react';
import { Dialog } from 'primereact/dialog';
import { TabBarSpacer } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { PageHeader } from '../../frame/signedIn/PageHeader';
import { BiologicalAgeEstimate } from './biologicalAge';
import { CoreTab } from './CoreTab';
import { mergeInsights, readInsights } from './insights';
import { rawMetricsOf } from './rawMetrics';
import { RawDataTab } from './RawDataTab';
import { AnalysisTab, PatientTab } from './TextTabs';
import { PatientPanel, ScorePanel } from './TopPanels';
import { useReportDetails } from './useReportDetails';
import './details.css';

export interface ReportDetailsProps {
  reportId: number | null;
  open?: boolean;
  onClose: () => void;
  asScreen?: boolean;
}

type Tab = 'analysis' | 'patient' | 'raw' | 'core';

export function ReportDetails({ reportId, open = true, onClose, asScreen = false }: ReportDetailsProps) {
  if (asScreen) return open ? <ReportDetailsBody reportId={reportId} open={open} onClose={onClose} asScreen /> : null;
  return (
    <Dialog visible={open} onHide={onClose} maximized showHeader={false} dismissableMask className="report-details-dialog">
      {open && <ReportDetailsBody reportId={reportId} open={open} onClose={onClose} asScreen={false} />}
    </Dialog>
  );
}

function ReportDetailsBody({ reportId, open, onClose, asScreen }: Required<Omit<ReportDetailsProps, 'reportId'>> & { reportId: number | null }) {
  const { report, loading } = useReportDetails(reportId, open);
  const layout = useLayoutMode();
  const narrow = layout.isMobile;
  const [tab, setTab] = useState<Tab>('analysis');
  useEffect(() => {
    if (open) setTab('analysis');
  }, [open, reportId]);

  const merged = useMemo(() => mergeInsights(report), [report]);
  const insights = useMemo(() => readInsights(merged), [merged]);
  const raw = useMemo(() => rawMetricsOf(report, insights.metrics), [report, insights.metrics]);
  const chronoAge = useMemo(
    () => BiologicalAgeEstimate.chronologicalAge(report?.patient?.dob) ?? BiologicalAgeEstimate.ageFromDescription(report?.description),
    [report],
  );
  const bio = BiologicalAgeEstimate.estimate(insights.bioEstimate, chronoAge, insights.score);
  const coreEnabled = raw?.device_model === 'Core';

  const tabs: { key: Tab; label: string; short: string }[] = [
    { key: 'analysis', label: 'AI Analysis', short: 'Analysis' },
    { key: 'patient', label: 'Patient Centric', short: 'Patient' },
    { key: 'raw', label: 'Raw Data', short: 'Raw Data' },
    { key: 'core', label: 'Core', short: 'Core' },
  ];

  return (
    <div className="report-details" style={{ ['--report-accent' as string]: insights.accent }} data-testid="report-details">
      <PageHeader title={`Report R-${reportId ?? ''} Details`} backButton modal onBack={onClose} />
      <div className="report-details-body">
        <div className="report-details-top">
          <ScorePanel score={insights.score} label={insights.readinessLabel} />
          <PatientPanel reportId={reportId} patient={report?.patient} createdAt={report?.created_at} chronoAge={chronoAge} bioDisplay={bio.display} />
        </div>
        <div className="details-tabs" role="tablist">
          {tabs.map((t) => {
            const disabled = t.key === 'core' && !coreEnabled;
            return (
              <button
                key={t.key}
                type="button"
                role="tab"
                aria-selected={tab === t.key}
                disabled={disabled}
                // The hint beside the tabs says why; a tooltip of the same words would show it twice.
                aria-describedby={disabled ? 'details-core-hint' : undefined}
                className={tab === t.key ? 'details-tab-button active' : 'details-tab-button'}
                onClick={() => setTab(t.key)}
              >
                {narrow ? t.short : t.label}
              </button>
            );
          })}
          {!coreEnabled && (
            <span id="details-core-hint" className="details-hint">
              Available for Core scans
            </span>
          )}
        </div>
        <div role="tabpanel">
          {tab === 'analysis' && <AnalysisTab insights={insights} raw={raw} bio={bio} />}
          {tab === 'patient' && <PatientTab insights={insights} raw={raw} bio={bio} />}
          {tab === 'raw' && <RawDataTab raw={raw} readinessLabel={insights.readinessLabel} narrow={narrow} />}
          {tab === 'core' && coreEnabled && (
            <CoreTab
              reportId={reportId}
              reportLoading={loading}
              raw={raw}
              score={insights.score}
              accent={insights.accent}
              gender={report?.patient?.gender ?? null}
              chronoAge={chronoAge}
              bioYears={BiologicalAgeEstimate.yearsOf(bio.value)}
            />
          )}
        </div>
      </div>
      {asScreen && <TabBarSpacer />}
    </div>
  );
}
