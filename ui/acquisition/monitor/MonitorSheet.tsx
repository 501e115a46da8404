// The full-screen sheet of a running scan on a phone-sized window; only its own button closes it.
import { createPortal } from 'react-dom';
import { AppButton } from '../../frame/kit';
import type { Patient } from '../../frame/domain';
import type { LiveUpdate } from '../../signal';
import { LiveEcgSweep } from '../sweep/LiveEcgSweep';
import { figureText } from './monitorFigures';

export interface MonitorSheetProps {
  patient: Patient;
  countdown: number;
  progressLine: string;
  percent: number;
  bigNumber: string;
  caption: string;
  live: LiveUpdate | null;
  onCancel: () => void;
  onStop: () => void;
}

export function MonitorSheet({ patient, countdown, progressLine, percent, bigNumber, caption, live, onCancel, onStop }: MonitorSheetProps) {
  return createPortal(
    <div className="monitor-sheet" role="dialog" aria-modal="true" aria-label="Live Scan" data-testid="monitor-sheet">
      <h2 style={{ margin: 0 }}>Live Scan</h2>
      <div>
        <strong>{patient.id !== null ? patient.full_name : 'No patient'}</strong> <span>MRN {patient.mrn || '—'}</span>
      </div>
      {countdown === 0 && <div>{progressLine.replace('/', ' / ')}</div>}
      <div className="monitor-progress">
        <div className="monitor-progress-fill" style={{ width: `${percent}%` }} />
      </div>
      <div className="monitor-sheet-number">{bigNumber}</div>
      <div style={{ textAlign: 'center' }}>{caption}</div>
      <div className="monitor-figures" style={{ justifyContent: 'center' }}>
        <span>Min {figureText(live?.bpmMin ?? 0)}</span>
        <span>Avg {figureText(live?.bpmAvg ?? 0)}</span>
        <span>Max {figureText(live?.bpmMax ?? 0)}</span>
      </div>
      <LiveEcgSweep
        variant="card"
        height={200}
        samples={live?.ecgDisplay ?? []}
        samplesStartIndex={live?.ecgDisplayStartIndex ?? 0}
        sampleRateHz={live?.ecgDisplaySampleRateHz ?? 250}
        phase={live?.phase ?? 'idle'}
        contactOk={live?.contact === 'OK'}
      />
      {countdown > 0 ? (
        <AppButton severity="secondary" onClick={onCancel}>
          Cancel
        </AppButton>
      ) : (
        <AppButton severity="danger" onClick={onStop}>
          Stop scan
        </AppButton>
      )}
    </div>,
    document.body,
  );
}
