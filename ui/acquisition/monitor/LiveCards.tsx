// The live scan's heart rate and electrocardiogram cards.
import type { LiveUpdate, Phase } from '../../signal';
import { LiveEcgSweep } from '../sweep/LiveEcgSweep';
import { figureText } from './monitorFigures';

export interface HeartRateCardProps {
  scanActive: boolean;
  calibrating: boolean;
  /** The rate shown beside the title; 0 when none is detected. */
  rate: number;
  bigNumber: string;
  live: LiveUpdate | null;
}

export function HeartRateCard({ scanActive, calibrating, rate, bigNumber, live }: HeartRateCardProps) {
  return (
    <section className="monitor-card" aria-label="Heart Rate">
      <div style={{ display: 'flex', justifyContent: 'space-between' }}>
        <h2>
          <span className="monitor-heart" aria-hidden="true">
            <i className={`pi pi-heart-fill${scanActive ? ' monitor-heart-active' : ''}`} />
            {scanActive && (
              <>
                <span className="monitor-heart-ring" />
                <span className="monitor-heart-ring" />
              </>
            )}
          </span>{' '}
          Heart Rate
        </h2>
        {calibrating ? <span>Calibrating…</span> : rate > 0 ? <span>Live</span> : <span className="monitor-rate-badge-off">No Rate Detected</span>}
      </div>
      <div className="monitor-rate" data-testid="monitor-rate">
        {bigNumber}
      </div>
      <div>BPM</div>
      <div className="monitor-figures">
        <span>Min {figureText(live?.bpmMin ?? 0)}</span>
        <span>Avg {figureText(live?.bpmAvg ?? 0)}</span>
        <span>Max {figureText(live?.bpmMax ?? 0)}</span>
      </div>
    </section>
  );
}

export interface EcgCardProps {
  live: LiveUpdate | null;
  phase: Phase;
  contactOk: boolean;
  /** Seconds left before the scan starts; 0 when not counting down. */
  countdown: number;
  calibrating: boolean;
}

export function EcgCard({ live, phase, contactOk, countdown, calibrating }: EcgCardProps) {
  return (
    <section className="monitor-card" aria-label="Electrocardiogram">
      <h2>Electrocardiogram</h2>
      <p className="monitor-card-sub">Live single-lead waveform</p>
      <div className="monitor-ecg">
        <LiveEcgSweep
          variant="card"
          height={288}
          backgroundColor="transparent"
          samples={live?.ecgDisplay ?? []}
          samplesStartIndex={live?.ecgDisplayStartIndex ?? 0}
          sampleRateHz={live?.ecgDisplaySampleRateHz ?? 250}
          phase={phase}
          contactOk={contactOk}
        />
        {(live?.ecgDisplay.length ?? 0) > 0 && live?.contact === 'NO_CONTACT' && <span className="monitor-no-thumbs">No thumbs detected</span>}
        {countdown > 0 && (
          <div className="monitor-ecg-layer" data-testid="countdown-layer">
            <strong style={{ fontSize: 48 }}>{countdown}</strong>
            <span>Place thumbs on device</span>
            <span>Scan starts automatically</span>
          </div>
        )}
        {calibrating && (
          <div className="monitor-ecg-layer">
            <strong>Calibrating…</strong>
            <span>Hold thumbs steady</span>
          </div>
        )}
      </div>
    </section>
  );
}
