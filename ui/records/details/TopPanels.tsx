// The score panel and the patient panel at the head of a report.
import { ReadinessGauge } from '../../frame/kit';
import { dobFromWire } from '../../frame/domain';
import type { ReportPatient } from '../reports/reportRecords';
import { SendToPatient } from './SendToPatient';

const MISSING = '--';

/** The date part (before the first comma) of the default-locale date-and-time text. */
export function datePart(date: Date | null): string {
  if (!date || Number.isNaN(date.getTime())) return MISSING;
  return date.toLocaleString().split(',')[0];
}

/** "(555) 123-4567" with at least ten digits; otherwise as stored. */
export function phoneText(phone: string): string {
  const digits = phone.replace(/\D/g, '');
  if (digits.length < 10) return phone;
  return `(${digits.slice(0, 3)}) ${digits.slice(3, 6)}-${digits.slice(6, 10)}`;
}

const textOr = (value: string | null | undefined) => (typeof value === 'string' && value.trim() !== '' ? value : MISSING);

export function ScorePanel({ score, label }: { score: number; label: string | null }) {
  return (
    <section className="details-panel details-score">
      <ReadinessGauge to={score} min={score} size="xs" showPercentage={false} />
      <div>
        <p className="details-caption">Velmora Score™</p>
        <p className="details-score-value" data-testid="details-score">
          {Math.round(score)}
        </p>
        {label && (
          <span className="details-pill" data-testid="readiness-pill">
            <span className="details-dot" aria-hidden="true" />
            {label}
          </span>
        )}
      </div>
    </section>
  );
}

export interface PatientPanelProps {
  reportId: number | null;
  patient: ReportPatient | null | undefined;
  createdAt: string | undefined;
  chronoAge: number | null;
  bioDisplay: string | null;
}

export function PatientPanel({ reportId, patient, createdAt, chronoAge, bioDisplay }: PatientPanelProps) {
  const name = `${patient?.first_name ?? ''} ${patient?.last_name ?? ''}`.trim();
  const email = typeof patient?.email === 'string' && patient.email.trim() !== '' ? patient.email.trim() : null;
  const rows: [string, string][] = [
    ['Name', name || MISSING],
    ['MRN', textOr(patient?.mrn)],
    ['Gender', textOr(patient?.gender)],
    ['Date of Birth', datePart(dobFromWire(patient?.dob))],
    ['Report Date', datePart(createdAt ? new Date(createdAt) : null)],
  ];
  if (typeof patient?.phone === 'string' && patient.phone.trim() !== '') rows.push(['Phone', phoneText(patient.phone)]);
  return (
    <section className="details-panel details-patient" aria-label="Patient Information">
      <h2>Patient Information</h2>
      <dl className="details-facts">
        {rows.map(([label, value]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
      <div className="details-ages">
        <div className="details-age">
          <span>Chronological Age</span>
          <strong data-testid="chrono-age">{chronoAge ?? MISSING} yrs</strong>
        </div>
        <div className="details-age">
          <span>Biological Age</span>
          <strong className="details-accent" data-testid="bio-age">
            {bioDisplay ?? MISSING}
          </strong>
        </div>
      </div>
      {reportId !== null && <SendToPatient key={reportId} reportId={reportId} patientEmail={email} />}
    </section>
  );
}
