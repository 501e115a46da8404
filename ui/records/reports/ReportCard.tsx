// One report as a card: the gauge at the score, the mode pill, the patient and the scan date.
import type { SyntheticEvent } from 'react';
import { ReadinessGauge, scoreBandFor } from '../../frame/kit';
import { ageAtScan, scanDateText } from './reportDates';
import { MODE_PILLS, cardScore, modeOf, patientName } from './reportDisplay';
import type { Report } from './reportRecords';
import { ReportPill } from './ReportPills';
import { RowButton } from '../common/RowButton';

export interface ReportCardProps {
  report: Report;
  clinicianName?: string;
  selected?: boolean;
  onClick?: (report: Report) => void;
  onOptionsClick?: (event: SyntheticEvent, report: Report) => void;
  onContextMenu?: (event: SyntheticEvent, report: Report) => void;
}

export function ReportCard({ report, clinicianName, selected, onClick, onOptionsClick, onContextMenu }: ReportCardProps) {
  const score = cardScore(report);
  const band = scoreBandFor(score);
  const mode = modeOf(report);
  const pill = mode ? MODE_PILLS[mode] : undefined;
  const age = ageAtScan(report.patient?.dob, report.created_at);
  return (
    <div
      className={`report-card ${selected ? 'report-card-selected' : ''}`}
      role="button"
      tabIndex={0}
      data-report-id={report.id}
      onClick={() => onClick?.(report)}
      onContextMenu={(event) => {
        if (!onContextMenu) return;
        event.preventDefault();
        onContextMenu(event, report);
      }}
    >
      <div className="report-card-upper">
        <ReadinessGauge to={score} min={score} size="sm" />
        {pill && (
          <span className="report-card-mode">
            <ReportPill pill={pill} />
          </span>
        )}
      </div>
      <div className="report-card-lower">
        <div className="report-card-head">
          <div className="report-card-who">
            <div className="report-card-name">{patientName(report)}</div>
            <div className="report-card-sub">
              {age !== undefined ? `${age} yrs · ` : ''}R-{report.id}
            </div>
          </div>
          {/* A list without report options (a patient's history) shows no button that does nothing. */}
          {onOptionsClick && <RowButton label="Report options" icon="pi pi-ellipsis-h" onPress={(event) => onOptionsClick(event, report)} />}
        </div>
        <div className="report-card-description">{band.description}</div>
        <div className="report-card-foot">
          <span style={{ color: band.color }}>
            {Math.round(score)}% · {band.label}
          </span>
          <span className="report-card-when">
            {clinicianName ? `${clinicianName} · ` : ''}
            {scanDateText(report.created_at)}
          </span>
        </div>
      </div>
    </div>
  );
}
