// A server-paged, server-sorted table of reports; the parent fetches every page.
import type { SyntheticEvent } from 'react';
import { DataTable, type DataTablePageEvent, type DataTableSortEvent } from 'primereact/datatable';
import { Column } from 'primereact/column';
import { LoadingIndicator } from '../../frame/kit';
import { ABSENT, initialsOf } from '../common/format';
import { DataTableTheme, themedPaginator } from '../lists';
import { ageAtScan, scanDateText } from './reportDates';
import { MODE_PILLS, NO_PATIENT, SORT_KEYS, columnOf, modeOf, patientName, statusPill, type SortColumn } from './reportDisplay';
import type { Report, ReportSort } from './reportRecords';
import { ReportPill } from './ReportPills';
import { ScoreCell } from './ScoreCell';
import { RowButton } from '../common/RowButton';

export interface ReportsTableProps {
  reports: Report[];
  total: number;
  first: number;
  rows: number;
  loading: boolean;
  emptyMessage: string;
  clinicianNames: Record<string, string>;
  sortBy: ReportSort | null;
  selectedId?: number | null;
  hidePatientColumn?: boolean;
  onPage: (first: number, rows: number) => void;
  onSortChange: (sort: ReportSort | null) => void;
  onRowClick: (report: Report) => void;
  onOptionsClick?: (event: SyntheticEvent, report: Report) => void;
  onContextMenu?: (event: SyntheticEvent, report: Report) => void;
}

const TABLE_CLASS = 'reports-dark-table';

/** A header click: that column's key in the new direction; none after the third click. */
export function sortAfterClick(field: string, order: number | null | undefined): ReportSort | null {
  const keys = SORT_KEYS[field as SortColumn];
  if (!keys || !order) return null;
  return order === 1 ? keys.asc : keys.desc;
}

function PatientCell({ report }: { report: Report }) {
  if (!report.patient) return <span className="reports-no-patient">{NO_PATIENT}</span>;
  const age = ageAtScan(report.patient.dob, report.created_at);
  return (
    <span className="reports-patient-cell">
      <span className="reports-initials">{initialsOf(report.patient.first_name, report.patient.last_name, '?')}</span>
      <span className="reports-patient-text">
        <span>{patientName(report)}</span>
        {age !== undefined && <span className="reports-sub">{age} yrs</span>}
      </span>
    </span>
  );
}

export function ReportsTable(props: ReportsTableProps) {
  const { reports, total, first, rows, loading, emptyMessage, clinicianNames, sortBy, selectedId, hidePatientColumn } = props;
  const sorted = columnOf(sortBy);
  return (
    <div className="records-card">
      <DataTableTheme className={TABLE_CLASS} />
      <DataTable
        value={reports}
        dataKey="id"
        className={TABLE_CLASS}
        // The clinician names come with their own request: memoized cells would keep "—" for a page already shown.
        cellMemo={false}
        lazy
        paginator
        first={first}
        rows={rows}
        totalRecords={total}
        rowsPerPageOptions={[10, 25, 50, 100]}
        paginatorTemplate={themedPaginator(TABLE_CLASS)}
        currentPageReportTemplate="{first}–{last} of {totalRecords}"
        paginatorDropdownAppendTo="self"
        onPage={(e: DataTablePageEvent) => props.onPage(e.first, e.rows)}
        sortField={sorted?.column}
        sortOrder={sorted?.order ?? 0}
        removableSort
        onSort={(e: DataTableSortEvent) => props.onSortChange(sortAfterClick(e.sortField, e.sortOrder))}
        loading={loading}
        loadingIcon={<LoadingIndicator />}
        emptyMessage={emptyMessage}
        onRowClick={(e) => props.onRowClick(e.data as Report)}
        onContextMenu={(e) => props.onContextMenu?.(e.originalEvent, e.data as Report)}
        rowClassName={(r: Report) => (r.id === selectedId ? 'reports-row-selected' : '')}
      >
        {!hidePatientColumn && <Column field="patient" header="Patient" sortable body={(r: Report) => <PatientCell report={r} />} />}
        <Column field="score" header="Score" sortable body={(r: Report) => <ScoreCell score={r.vyq_score} />} />
        <Column
          header="Mode"
          body={(r: Report) => {
            const mode = modeOf(r);
            const pill = mode ? MODE_PILLS[mode] : undefined;
            return pill ? <ReportPill pill={pill} /> : ABSENT;
          }}
        />
        <Column header="Clinician" body={(r: Report) => (r.user_id !== null && r.user_id !== undefined && clinicianNames[String(r.user_id)]) || ABSENT} />
        <Column
          field="report"
          header="Scanned"
          sortable
          body={(r: Report) => {
            const status = statusPill(r);
            return (
              <span className="reports-scanned-cell">
                <span>{scanDateText(r.created_at)}</span>
                <span className="reports-sub">
                  R-{r.id} {status && <ReportPill pill={status} />}
                </span>
              </span>
            );
          }}
        />
        {props.onOptionsClick && (
          <Column
            body={(r: Report) => (
              <RowButton label={`Options for report R-${r.id}`} icon="pi pi-ellipsis-v" onPress={(event) => props.onOptionsClick?.(event, r)} />
            )}
          />
        )}
      </DataTable>
    </div>
  );
}
