// "Heart Activity": the session's stored ECG on paper, 80 px per second, scrolling sideways.
import { useEffect, useRef, useState } from 'react';
import { runInSlices } from '../common/slicedWork';
import { readLenientNumber } from '../reports/lenientNumber';
import { InfoPopover } from '../reportCharts/InfoPopover';
import { clockText, drawStripSlice, planStrip, readWaveform, SLICE_PX, STRIP_HEIGHT, type StoredWaveform, type StripPlan } from './ecgStrip';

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

interface Strip {
  wave: StoredWaveform | null;
  plan: StripPlan | null;
}

/**
 * The waveform read, filtered and reduced in a task of its own after the tab has shown, not while
 * React renders it (a 600 s waveform is 150,000 samples); null until then.
 */
function useStrip(waveform: unknown): Strip | null {
  const [strip, setStrip] = useState<{ of: unknown; strip: Strip } | null>(null);
  useEffect(() => {
    const timer = setTimeout(() => {
      const wave = readWaveform(waveform);
      const samples = wave?.samples ?? [];
      setStrip({ of: waveform, strip: { wave, plan: samples.length >= 2 ? planStrip(samples, wave?.sampleRateHz ?? 250) : null } });
    }, 0);
    return () => clearTimeout(timer);
  }, [waveform]);
  return strip && strip.of === waveform ? strip.strip : null;
}

/**
 * Draws the plan slice by slice from the left, a few per task; the canvas says when the part in
 * view is drawn (`data-shown`) and when all of it is (`data-drawn`).
 */
function useSlicedDrawing(canvas: React.RefObject<HTMLCanvasElement | null>, plan: StripPlan | null) {
  useEffect(() => {
    const surface = canvas.current;
    if (!surface || !plan) return;
    const ratio = window.devicePixelRatio || 1;
    surface.dataset.drawn = 'false';
    surface.dataset.shown = 'false';
    const frame = surface.parentElement;
    const inView = Math.min(plan.width, frame ? frame.scrollLeft + frame.clientWidth : plan.width);
    surface.width = plan.width;
    surface.height = Math.round(STRIP_HEIGHT * ratio);
    const ctx = surface.getContext('2d');
    if (!ctx) return;
    let from = 0;
    return runInSlices(() => {
      const to = Math.min(plan.width, from + SLICE_PX);
      drawStripSlice(ctx, plan, ratio, from, to);
      from = to;
      if (from >= inView) surface.dataset.shown = 'true';
      if (from < plan.width) return false;
      surface.dataset.drawn = 'true';
      return true;
    });
  }, [canvas, plan]);
}

export function EcgStrip({ waveform, duration, pulseAvg, pulseMin, pulseMax }: EcgStripProps) {
  const strip = useStrip(waveform);
  const wave = strip?.wave ?? null;
  const plan = strip?.plan ?? null;
  const rate = wave?.sampleRateHz ?? 250;
  const canvas = useRef<HTMLCanvasElement>(null);
  useSlicedDrawing(canvas, plan);

  const seconds = readLenientNumber(duration);
  const subtitle = !strip ? '' : wave ? `${wave.unit ?? 'raw'} · ${rate}Hz` : 'raw · 250Hz';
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
      <div className="ecg-strip-frame" style={strip ? undefined : { height: STRIP_HEIGHT }}>
        {!strip ? null : plan ? (
          <canvas ref={canvas} data-testid="ecg-strip-canvas" data-drawn="false" data-shown="false" style={{ width: plan.width, height: STRIP_HEIGHT }} />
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
