// The patient's reports through the report lists' machinery, with the patient fixed.
import { useMemo, useRef, useState } from 'react';
import { AppButton, LoadingIndicator } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { useCurrentOrganization } from '../../frame/store/storeHooks';
import { FilterButton } from '../common/FilterButton';
import { DateRangePicker } from '../reports/DateRangePicker';
import { ReportCard } from '../reports/ReportCard';
import { ReportFilterPanel } from '../reports/ReportFilterPanel';
import { ReportsTable } from '../reports/ReportsTable';
import { reportCountText } from '../reports/reportDisplay';
import type { Report, ReportPageQuery, ReportPatient } from '../reports/reportRecords';
import { useNearEnd } from '../reports/useNearEnd';
import { useReportFilterState } from '../reports/reportFilterState';
import { clinicianNames, useReportFilters } from '../reports/useReportFilters';
import { useReportList } from '../reports/useReportList';

export interface PatientHistoryProps {
  patientId: number;
  /** Shown on cards whose report carries no patient. */
  patient?: ReportPatient | null;
  onOpenReport: (reportId: number) => void;
}

const NEXT_PAGE_WITHIN_PX = 600;

export function PatientHistory({ patientId, patient, onOpenReport }: PatientHistoryProps) {
  const organization = useCurrentOrganization();
  const layout = useLayoutMode();
  const filters = useReportFilters(organization.id);
  const f = useReportFilterState();
  const [panelOpen, setPanelOpen] = useState(false);
  const grid = useRef<HTMLDivElement>(null);

  const base = useMemo<ReportPageQuery>(
    () => ({ limit: 32, patientId, sort: f.sort, clinicianId: f.clinicianId, mine: f.mine ? true : undefined, from: f.range?.from, to: f.range?.to }),
    [patientId, f.sort, f.clinicianId, f.mine, f.range],
  );
  const list = useReportList({ organizationId: organization.id, base, paged: layout.isDesktopOS, initialRows: 10 });
  const names = useMemo(() => clinicianNames(filters), [filters]);
  const filterSet = f.activeCount > 0 || f.range !== null;

  useNearEnd(grid, NEXT_PAGE_WITHIN_PX, () => {
    if (!layout.isDesktopOS) void list.loadMore();
  }, [list.reports.length, list.loading, list.loadingMore, layout.isDesktopOS]);

  const headline = list.loading
    ? 'Loading reports…'
    : layout.isDesktopOS
      ? reportCountText(list.total)
      : `Showing ${list.reports.length} of ${list.total} reports`;

  const withPatient = (r: Report): Report => (r.patient ? r : { ...r, patient: patient ?? null });

  return (
    <div className="patient-history">
      <div className="patient-history-head">
        <span className="records-count">{headline}</span>
        <span className="records-desktop-tools">
          <DateRangePicker range={f.range} onChange={f.setRange} />
          <FilterButton count={f.activeCount} onClick={() => setPanelOpen(true)} />
        </span>
      </div>
      {layout.isDesktopOS ? (
        <ReportsTable
          {...list.table}
          emptyMessage={filterSet ? 'No reports match these filters.' : 'No reports yet.'}
          clinicianNames={names}
          sortBy={f.sort}
          hidePatientColumn
          onSortChange={f.setSort}
          onRowClick={(r) => onOpenReport(r.id)}
        />
      ) : list.reports.length === 0 ? (
        list.loading ? (
          <LoadingIndicator />
        ) : filterSet ? (
          <div className="reports-empty">
            <p className="reports-empty-title">No reports match these filters</p>
            <AppButton onClick={f.clear}>Clear filters</AppButton>
          </div>
        ) : (
          <div className="reports-empty">
            <p className="reports-empty-title">No reports yet</p>
            <p className="records-count">Reports for this patient will appear here.</p>
          </div>
        )
      ) : (
        <div ref={grid} className="patient-history-grid">
          {list.reports.map((r) => (
            <ReportCard key={r.id} report={withPatient(r)} onClick={() => onOpenReport(r.id)} />
          ))}
          {list.loadingMore && <LoadingIndicator />}
        </div>
      )}
      <ReportFilterPanel
        visible={panelOpen}
        onHide={() => setPanelOpen(false)}
        clinicians={filters.clinicians}
        {...f.panel}
        onClear={f.clear}
      />
    </div>
  );
}
