// The patients page's table in the desktop size class.
import { useState, type SyntheticEvent } from 'react';
import { DataTable, type DataTablePageEvent } from 'primereact/datatable';
import { Column } from 'primereact/column';
import { LoadingIndicator } from '../../frame/kit';
import type { Patient } from '../../frame/domain';
import { ABSENT, mediumDate, shortTime } from '../common/format';
import { DataTableTheme, themedPaginator } from '../lists';
import { PatientAvatar, ReadyPill } from './PatientRow';
import { RowButton } from '../common/RowButton';

export interface PatientsTableProps {
  patients: Patient[];
  loading: boolean;
  search: string;
  selectedId: number | null;
  onView: (patient: Patient) => void;
  onMenu: (event: SyntheticEvent, patient: Patient) => void;
}

const TABLE_CLASS = 'patients-dark-table';

export function PatientsTable({ patients, loading, search, selectedId, onView, onMenu }: PatientsTableProps) {
  // Kept in the page, so a reload keeps the page position and size.
  const [paging, setPaging] = useState({ first: 0, rows: 10 });
  const empty = search === '' ? 'No patients yet.' : `No patients match "${search}".`;
  return (
    <div className="records-card">
      <DataTableTheme className={TABLE_CLASS} />
      <DataTable
        value={patients}
        dataKey="id"
        className={TABLE_CLASS}
        // Cells show the patient chosen for a scan, which is no part of the row: memoized cells would keep the old pill.
        cellMemo={false}
        paginator
        first={paging.first}
        rows={paging.rows}
        rowsPerPageOptions={[10, 25, 50]}
        onPage={(e: DataTablePageEvent) => setPaging({ first: e.first, rows: e.rows })}
        paginatorTemplate={themedPaginator(TABLE_CLASS)}
        // An empty list is still one page: the kit's own report would read "(1 of 0)".
        currentPageReportTemplate={patients.length === 0 ? '(1 of 1)' : '({currentPage} of {totalPages})'}
        paginatorDropdownAppendTo="self"
        loading={loading}
        loadingIcon={<LoadingIndicator />}
        emptyMessage={empty}
        onRowClick={(e) => onView(e.data as Patient)}
        onContextMenu={(e) => onMenu(e.originalEvent, e.data as Patient)}
        rowClassName={() => 'patients-row'}
      >
        <Column field="id" header="ID" sortable body={(p: Patient) => `P-${p.id}`} />
        <Column
          field="full_name"
          header="Name"
          sortable
          body={(p: Patient) => (
            <span className="patient-name-cell">
              <PatientAvatar patient={p} selected={p.id === selectedId} />
              <span className="patient-full-name">{p.full_name}</span>
              {p.id === selectedId && <ReadyPill />}
            </span>
          )}
        />
        <Column
          field="created_at"
          header="Created"
          sortable
          body={(p: Patient) =>
            p.created_at ? (
              <span className="patient-date-cell">
                <span>{mediumDate(p.created_at)}</span>
                <span className="patient-time">{shortTime(p.created_at)}</span>
              </span>
            ) : (
              ABSENT
            )
          }
        />
        <Column field="dob" header="DOB" sortable body={(p: Patient) => (p.dob ? mediumDate(p.dob) : ABSENT)} />
        <Column field="email" header="Email" sortable body={(p: Patient) => p.email || ABSENT} />
        <Column field="mrn" header="MRN" sortable body={(p: Patient) => p.mrn || ABSENT} />
        <Column
          body={(p: Patient) => (
            <RowButton label={`Actions for ${p.full_name}`} icon="pi pi-ellipsis-v" onPress={(event) => onMenu(event, p)} />
          )}
        />
      </DataTable>
    </div>
  );
}
