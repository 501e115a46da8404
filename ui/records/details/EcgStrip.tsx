// "Heart Activity": the session's stored ECG on paper, 80 px per second, scrolling sideways.
import { useEffect, useMemo, useRef } from 'react';
import { readLenientNumber } from '../reports/lenientNumber';
import { InfoPopover } from '../reportCharts/InfoPopover';
import { clockText, drawStrip, planStrip, readWaveform, STRIP_HEIGHT } from './ecgStrip';

export interface EcgStripProps {
  waveform: unknown;
  duration: unknown;
  pulseAvg: unknown;
  pulseMin: unknown;
  pulseMax: unknown;
}

const INFO =
  'The chart displays the original signal received from the device during the measurement. All further calculations are based on the analysis of this original signal.';

const bpm = (value: unknown) => {
  const n = readLenientNumber(value);
  return n === undefined ? 'N/A' : `${Math.round(n)} bpm`;
};

export function EcgStrip({ waveform, duration, pulseAvg, pulseMin, pulseMax }: EcgStripProps) {
  const wave = useMemo(() => readWaveform(waveform), [waveform]);
  const rate = wave?.sampleRateHz ?? 250;
  const plan = useMemo(() => {
    const samples = wave?.samples ?? [];
    return samples.length >= 2 ? planStrip(samples, rate) : null;
  }, [wave, rate]);
  const canvas = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    const surface = canvas.current;
    if (!surface || !plan) return;
    const ratio = window.devicePixelRatio || 1;
    surface.width = plan.width;
    surface.height = Math.round(STRIP_HEIGHT * ratio);
    const ctx = surface.getContext('2d');
    if (ctx) drawStrip(ctx, plan, ratio);
  }, [plan]);

  const seconds = readLenientNumber(duration);
  const subtitle = wave ? `${wave.unit ?? 'raw'} · ${rate}Hz` : 'raw · 250Hz';
  return (
    <section className="report-chart-card ecg-strip" aria-label="Heart Activity">
      <header className="report-chart-head">
        <div>
          <h3>Heart Activity</h3>
          <p className="report-chart-subtitle">{subtitle}</p>
        </div>
        <InfoPopover>
          <p>{INFO}</p>
        </InfoPopover>
      </header>
      <div className="ecg-strip-frame">
        {plan ? (
          <canvas ref={canvas} data-testid="ecg-strip-canvas" style={{ width: plan.width, height: STRIP_HEIGHT }} />
        ) : (
          <p className="report-chart-empty">No waveform data available for this session.</p>
        )}
      </div>
      <dl className="report-chart-rows">
        <div>
          <dt>Duration</dt>
          <dd>{seconds === undefined || seconds < 0 ? 'N/A' : `${clockText(Math.round(seconds))} m:s`}</dd>
        </div>
        <div>
          <dt>HR Avg</dt>
          <dd>{bpm(pulseAvg)}</dd>
        </div>
        <div>
          <dt>HR Min</dt>
          <dd>{bpm(pulseMin)}</dd>
        </div>
        <div>
          <dt>HR Max</dt>
          <dd>{bpm(pulseMax)}</dd>
        </div>
      </dl>
    </section>
  );
}
