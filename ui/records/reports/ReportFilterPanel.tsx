// The filter and sort sidebar of the report lists.
import { Sidebar } from 'primereact/sidebar';
import { Checkbox } from 'primereact/checkbox';
import { AppButton, SelectField } from '../../frame/kit';
import { useLayoutMode } from '../../frame/platform/layoutMode';
import { SORT_CHOICES } from './reportDisplay';
import type { ReportFilterClinician, ReportSort } from './reportRecords';

export interface PatientOption {
  label: string;
  value: number;
}

export interface ReportFilterPanelProps {
  visible: boolean;
  onHide: () => void;
  clinicians: ReportFilterClinician[];
  patientOptions?: PatientOption[];
  selectedPatientId?: number | null;
  onPatientChange?: (id: number | null) => void;
  selectedClinicianId: number | null;
  onClinicianChange: (id: number | null) => void;
  sortBy: ReportSort | null;
  onSortChange: (sort: ReportSort | null) => void;
  showMineOnly: boolean;
  onShowMineOnlyChange: (mine: boolean) => void;
  activeFiltersCount: number;
  onClear: () => void;
}

const PATIENT_SORTS: ReportSort[] = ['patient_az', 'patient_za'];

export function ReportFilterPanel(props: ReportFilterPanelProps) {
  const { isDesktopOS } = useLayoutMode();
  const sorts = props.patientOptions ? SORT_CHOICES : SORT_CHOICES.filter((s) => !PATIENT_SORTS.includes(s.value));
  return (
    <Sidebar
      visible={props.visible}
      onHide={props.onHide}
      position={isDesktopOS ? 'right' : 'bottom'}
      baseZIndex={1000}
      className={`report-filters ${isDesktopOS ? 'report-filters-side' : 'report-filters-bottom'}`}
      style={isDesktopOS ? { width: 400 } : undefined}
      header={<h2 className="report-filters-title">Filters</h2>}
    >
      <div className="report-filters-body">
        {props.patientOptions && (
          <SelectField
            id="filter-patient"
            label="Filter by Patient"
            placeholder="All Patients"
            options={props.patientOptions}
            optionLabel="label"
            optionValue="value"
            showClear
            filter
            value={props.selectedPatientId ?? null}
            onChangeValue={(v) => props.onPatientChange?.((v as number | null | undefined) ?? null)}
          />
        )}
        <SelectField
          id="filter-clinician"
          label="Filter by Clinician"
          placeholder="All Clinicians"
          options={props.clinicians}
          optionLabel="full_name"
          optionValue="id"
          showClear
          disabled={props.showMineOnly}
          value={props.selectedClinicianId}
          onChangeValue={(v) => props.onClinicianChange((v as number | null | undefined) ?? null)}
        />
        <SelectField
          id="filter-sort"
          label="Sort By"
          placeholder="Select sorting"
          options={sorts}
          optionLabel="label"
          optionValue="value"
          value={props.sortBy}
          onChangeValue={(v) => props.onSortChange((v as ReportSort | null | undefined) ?? null)}
        />
        <div className="report-filters-mine" role="button" tabIndex={0} onClick={() => props.onShowMineOnlyChange(!props.showMineOnly)}>
          {/* The row's click toggles; the box only shows the state. */}
          <Checkbox inputId="filter-mine" checked={props.showMineOnly} onChange={() => undefined} />
          <label htmlFor="filter-mine" onClick={(e) => e.preventDefault()}>
            Show only my sessions
          </label>
        </div>
        <div className="records-sheet-buttons">
          <AppButton severity="secondary" disabled={props.activeFiltersCount === 0} onClick={props.onClear}>
            Reset
          </AppButton>
          <AppButton onClick={props.onHide}>Apply</AppButton>
        </div>
      </div>
    </Sidebar>
  );
}
