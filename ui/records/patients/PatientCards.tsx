// The patients page's cards outside the desktop size class.
import type { Patient } from '../../frame/domain';
import { LoadingIndicator } from '../../frame/kit';
import { ABSENT, paddedDate } from '../common/format';
import { PatientAvatar, ReadyPill } from './PatientRow';
import { RowButton } from '../common/RowButton';

export interface PatientCardsProps {
  patients: Patient[];
  loading: boolean;
  selectedId: number | null;
  onView: (patient: Patient) => void;
  onOptions: (patient: Patient) => void;
}

export function PatientCards({ patients, loading, selectedId, onView, onOptions }: PatientCardsProps) {
  if (patients.length === 0) return loading ? <LoadingIndicator /> : <p className="records-empty">No results found</p>;
  return (
    <div className="patient-cards">
      {patients.map((p) => (
        <div key={p.id ?? p.full_name} className="patient-card records-card" role="button" tabIndex={0} onClick={() => onView(p)}>
          <PatientAvatar patient={p} selected={p.id === selectedId} />
          <div className="patient-card-text">
            <div className="patient-card-name">
              {p.full_name}
              {p.id === selectedId && <ReadyPill />}
            </div>
            <div className="patient-card-meta">
              P-{p.id} · {p.dob ? paddedDate(p.dob) : ABSENT}
            </div>
          </div>
          <RowButton label="Options" icon="pi pi-ellipsis-h" onPress={() => onOptions(p)} />
        </div>
      ))}
    </div>
  );
}
