// The report drawings in a real browser, one scene per rendering, chosen by the "scene" query key.
import { createRoot } from 'react-dom/client';
import type { ReactElement } from 'react';
import { RecordServicesProvider, type RecordServices } from '../../../../ui/records/common';
import { CoreTab, drawStripSlice, EcgStrip, planStrip, STRIP_HEIGHT } from '../../../../ui/records/details';
import { FunctionalProfileWheel } from '../../../../ui/records/functionalProfile';
import { HistogramChart, TcmWheel, TotalPowerChart } from '../../../../ui/records/reportCharts';
import { HarmonizationChart, SpectrumChart, SplineMap } from '../../../../ui/records/visuals';
import { installBench } from './bench';

const query = new URLSearchParams(window.location.search);
const scene = query.get('scene') ?? 'spline';
const num = (key: string, fallback: number) => (query.has(key) ? Number(query.get(key)) : fallback);

/** A deterministic ECG-like wave: one beat a second on a slow baseline. */
function wave(count: number, rate = 250): number[] {
  return Array.from({ length: count }, (_, i) => {
    const t = i / rate;
    const phase = t % 1;
    return 2000 + 30 * Math.sin(2 * Math.PI * 0.3 * t) + (phase > 0.3 && phase < 0.34 ? 600 * Math.sin(((phase - 0.3) / 0.04) * Math.PI) : 0);
  });
}

const BANDS = [
  { name: 'Delta', percent: 30, rangeHz: [0.5, 4] },
  { name: 'Theta', percent: 25, rangeHz: [4, 8] },
  { name: 'Alpha', percent: 20, rangeHz: [8, 13] },
  { name: 'Beta', percent: 15, rangeHz: [13, 20] },
  { name: 'Gamma', percent: 10, rangeHz: [20, 30] },
] as { name: string; percent: number; rangeHz: [number, number] }[];

const meridianAnswer = {
  elements: { METAL: 40, WOOD: 50, EARTH: 60, FIRE: 70, WATER: 80 },
  meridians: { LU: 10, LI: 20, ST: 30, SP: 40, HT: 50, SI: 60, PC: 70, TE: 80, KD: 90, BL: 15, GB: 25, LR: 35 },
  meta: { disclaimer: 'For wellness only.' },
};

const failing: RecordServices = {
  patients: {} as RecordServices['patients'],
  reports: { getChartData: () => Promise.reject(new Error('stand-in failure')) } as unknown as RecordServices['reports'],
};

function Scene(): ReactElement {
  switch (scene) {
    case 'spline':
      return (
        <div style={{ width: 600 }}>
          <SplineMap data={{ heatmap: [{ x: 0.5, y: 0.5, value: 0.4 }], psychoEmotionalIndex: num('index', 100), scale: { legend: '0–100' } }} />
        </div>
      );
    case 'spectrum': {
      const zero = query.get('zero') === '1';
      return (
        <div style={{ width: 800 }}>
          <SpectrumChart data={{ spectrum: BANDS.map((b) => ({ ...b, percent: zero ? 0 : b.percent })), meta: { disclaimer: 'Autonomic rhythms.' } }} />
        </div>
      );
    }
    case 'harmonization':
      return (
        <div style={{ width: 420 }}>
          <HarmonizationChart score={num('score', 100)} />
        </div>
      );
    case 'ring':
      return (
        <div style={{ width: 600 }}>
          <TotalPowerChart metrics={{ hf_percent: 30, sdnn: 50 }} />
        </div>
      );
    case 'tcm':
      return (
        <div style={{ width: 600 }}>
          <TcmWheel answer={meridianAnswer} />
        </div>
      );
    case 'profile':
      return (
        <div style={{ width: 500 }}>
          <FunctionalProfileWheel profile={{ result: { meridians: { LU: 100, LI: 0 }, elements: { WOOD: 12.5 } } }} />
        </div>
      );
    case 'histogram':
      return (
        <div style={{ width: 720 }}>
          <HistogramChart metrics={{ rr_histogram: { binEdges: [700, 740, 780, 820, 860], counts: [5, 20, 10, 5] }, amo: 40, mo: 780, vr: 160 }} />
        </div>
      );
    case 'strip': {
      const samples = wave(num('samples', 2500));
      const waveform = { samples, sampleRateHz: 250, unit: 'raw' };
      return <EcgStrip waveform={query.get('json') === '1' ? JSON.stringify(waveform) : waveform} duration={samples.length / 250} pulseAvg={60} pulseMin={58} pulseMax={63} />;
    }
    case 'failing':
      return (
        <RecordServicesProvider services={failing}>
          <CoreTab reportId={5} reportLoading={false} raw={{ device_model: 'Core' }} score={0} accent="#0A84FF" gender={null} chronoAge={null} bioYears={null} />
        </RecordServicesProvider>
      );
    default:
      return <p>unknown scene</p>;
  }
}

/**
 * The strip drawn in the component's slices against the same strip drawn as one slice: the largest
 * difference of one channel of one pixel and the pixels that differ by more than 1.
 */
function stripSlicesAgainstWhole(count: number, slicePx: number, ratio: number): { width: number; maxDiff: number; over1: number } {
  const plan = planStrip(wave(count), 250);
  const surface = () => {
    const canvas = document.createElement('canvas');
    canvas.width = plan.width;
    canvas.height = Math.round(STRIP_HEIGHT * ratio);
    return canvas.getContext('2d', { willReadFrequently: true })!;
  };
  const whole = surface();
  drawStripSlice(whole, plan, ratio, 0, plan.width);
  const sliced = surface();
  for (let from = 0; from < plan.width; from += slicePx) drawStripSlice(sliced, plan, ratio, from, Math.min(plan.width, from + slicePx));
  const a = whole.getImageData(0, 0, whole.canvas.width, whole.canvas.height).data;
  const b = sliced.getImageData(0, 0, sliced.canvas.width, sliced.canvas.height).data;
  let maxDiff = 0;
  let over1 = 0;
  for (let i = 0; i < a.length; i += 4) {
    const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]), Math.abs(a[i + 3] - b[i + 3]));
    maxDiff = Math.max(maxDiff, d);
    if (d > 1) over1++;
  }
  return { width: plan.width, maxDiff, over1 };
}
Object.assign(window, { stripSlicesAgainstWhole });

if (scene === 'bench') installBench();
else createRoot(document.getElementById('root')!).render(<Scene />);
