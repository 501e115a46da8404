// The patient's data, score figures and 30-day trend.
import { useMemo } from 'react';
import { buildPatient } from '../../frame/domain';
import { ABSENT, mediumDate, paddedDate } from '../common/format';
import type { PatientWithReports } from '../patients/patientService';
import { patientStats, scoreLevel, trendPoints } from './scoreLevel';
import { ScoreTrendCard } from './ScoreTrendCard';

export interface PatientOverviewProps {
  patient: PatientWithReports;
  onEdit?: () => void;
  /** The clock, for tests. */
  now?: number;
}

/** "(555) 123-4567" with at least ten digits; otherwise as stored. */
export function phoneText(phone: string): string {
  const digits = phone.replace(/\D/g, '');
  if (digits.length < 10) return phone;
  return `(${digits.slice(0, 3)}) ${digits.slice(3, 6)}-${digits.slice(6, 10)}`;
}

function Score({ label, score }: { label: string; score: number | null }) {
  const level = scoreLevel(score);
  return (
    <div className="records-card patient-stat" data-testid={`stat-${label}`}>
      <span className="patient-stat-label">{label}</span>
      {score === null ? (
        <span className="patient-stat-value">{ABSENT}</span>
      ) : (
        <>
          <span className="patient-stat-value" style={{ color: level.color }}>
            {score}%
          </span>
          <span className="patient-stat-level" style={{ color: level.color }}>
            {level.level} · {level.identity}
          </span>
        </>
      )}
    </div>
  );
}

export function PatientOverview({ patient, onEdit, now = Date.now() }: PatientOverviewProps) {
  const record = useMemo(() => buildPatient(patient, now), [patient, now]);
  const reports = useMemo(() => patient.reports ?? [], [patient]);
  const stats = useMemo(() => patientStats(reports), [reports]);
  const points = useMemo(() => trendPoints(reports, now), [reports, now]);
  const lastScan = stats.latest?.created_at ? mediumDate(new Date(stats.latest.created_at)) : ABSENT;

  return (
    <div className="patient-overview">
      <div className="records-card patient-info">
        <div className="patient-info-head">
          <h3 className="patient-card-title">Patient Information</h3>
          {onEdit && (
            <button type="button" className="records-link-button" onClick={onEdit}>
              <i className="pi pi-pencil" /> Edit
            </button>
          )}
        </div>
        <dl className="patient-info-list">
          <dt>Full Name</dt>
          <dd>{record.full_name}</dd>
          <dt>Date of Birth</dt>
          <dd>{record.dob ? `${paddedDate(record.dob)} (${record.age} yrs)` : ABSENT}</dd>
          <dt>Gender</dt>
          <dd>{record.gender === 'M' ? 'Male' : 'Female'}</dd>
          <dt>MRN</dt>
          <dd>{record.mrn || ABSENT}</dd>
          {record.phone && (
            <>
              <dt>Phone</dt>
              <dd>{phoneText(record.phone)}</dd>
            </>
          )}
        </dl>
      </div>
      <div className="patient-stats">
        <div className="records-card patient-stat" data-testid="stat-Total Reports">
          <span className="patient-stat-label">Total Reports</span>
          <span className="patient-stat-value">{stats.total}</span>
        </div>
        <Score label="Latest Score" score={stats.latestScore} />
        <div className="records-card patient-stat" data-testid="stat-Last Scan">
          <span className="patient-stat-label">Last Scan</span>
          <span className="patient-stat-value">{lastScan}</span>
        </div>
        <Score label="Highest Score" score={stats.highest} />
        <Score label="Lowest Score" score={stats.lowest} />
        <Score label="Average Score" score={stats.average} />
      </div>
      <ScoreTrendCard points={points} now={now} />
    </div>
  );
}
