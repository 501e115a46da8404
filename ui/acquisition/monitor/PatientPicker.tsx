// The searchable patient field: initials badge, name and the id, birth date and MRN line.
import { useMemo } from 'react';
import { SelectField } from '../../frame/kit';
import type { Patient } from '../../frame/domain';
import { initials, mrnText, patientOptionLine, patientSearchText } from './scanForm';

interface Option {
  value: number | null;
  label: string;
  search: string;
  patient: Patient;
}

export interface PatientPickerProps {
  patients: readonly Patient[];
  loading: boolean;
  chosen: Patient;
  onChoose: (patient: Patient) => void;
  disabled?: boolean;
}

function Badge({ patient, chosen }: { patient: Patient; chosen: boolean }) {
  return (
    <span className="monitor-badge" style={{ position: 'relative', display: 'inline-grid', placeContent: 'center', width: 32, height: 32, borderRadius: '50%', background: '#eef2ff', color: '#1e1b4b', fontWeight: 700, fontSize: 12 }}>
      {initials(patient)}
      <span aria-hidden="true" style={{ position: 'absolute', right: 0, bottom: 0, width: 8, height: 8, borderRadius: '50%', background: chosen ? '#34C759' : '#9ca3af' }} />
    </span>
  );
}

export function PatientPicker({ patients, loading, chosen, onChoose, disabled }: PatientPickerProps) {
  const options = useMemo<Option[]>(
    () => patients.map((p) => ({ value: p.id, label: p.full_name, search: patientSearchText(p), patient: p })),
    [patients],
  );
  return (
    <SelectField<number | null, Option>
      inputId="scan-patient"
      label="Patient"
      required
      filter
      filterBy="search"
      options={options}
      optionLabel="label"
      optionValue="value"
      value={chosen.id}
      loading={loading}
      disabled={disabled}
      placeholder={chosen.id !== null ? chosen.full_name : 'Select Patient'}
      onChangeValue={(id) => {
        const option = options.find((o) => o.value === id);
        if (option) onChoose(option.patient);
      }}
      itemTemplate={(option) => (
        <div style={{ display: 'flex', gap: 10, alignItems: 'center' }}>
          <Badge patient={option.patient} chosen={option.value === chosen.id} />
          <div>
            <div>{option.patient.full_name}</div>
            <small>{patientOptionLine(option.patient)}</small>
          </div>
        </div>
      )}
      valueTemplate={(option) =>
        option ? (
          <span style={{ display: 'flex', gap: 8, alignItems: 'center' }}>
            <Badge patient={option.patient} chosen />
            <span>{option.patient.full_name}</span>
            <small>{mrnText(option.patient)}</small>
          </span>
        ) : (
          <span>{chosen.id !== null ? chosen.full_name : 'Select Patient'}</span>
        )
      }
    />
  );
}
