// The parts of a patient row and card: initials avatar with the selected-for-scan dot, the "Ready" pill.
import { initialsOf } from '../common/format';
import type { Patient } from '../../frame/domain';

export function PatientAvatar({ patient, selected }: { patient: Patient; selected: boolean }) {
  return (
    <span className="patient-avatar">
      {initialsOf(patient.first_name, patient.last_name, '??')}
      <span className={`patient-dot ${selected ? 'patient-dot-on' : ''}`} data-testid="scan-dot" />
    </span>
  );
}

export const ReadyPill = () => <span className="patient-ready-pill">Ready</span>;
