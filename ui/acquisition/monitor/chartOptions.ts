// Chart settings of the monitor's rhythmogram and dynamics cards.
import type { ChartOptions } from '../../records';
import { rhythmogramAxis, type DynamicsPoint, type RhythmPoint } from './monitorFigures';

const base = (height: number): ChartOptions['chart'] => ({
  height,
  animations: { enabled: false },
  toolbar: { show: false },
  zoom: { enabled: false },
  background: 'transparent',
});

export function rhythmogramOptions(points: readonly RhythmPoint[]): ChartOptions {
  const { min, max } = rhythmogramAxis(points);
  return {
    chart: { ...base(220), type: 'line' },
    series: [{ name: 'RR (ms)', data: points.map((p) => p.value) }],
    colors: ['#34C759'],
    stroke: { width: 2, curve: 'straight' },
    markers: { size: 3 },
    xaxis: { categories: points.map((p) => p.label) },
    yaxis: { min, max, forceNiceScale: false, labels: { formatter: (v: number) => String(Math.round(v)) } },
    dataLabels: { enabled: false },
    legend: { show: false },
  };
}

export function dynamicsOptions(points: readonly DynamicsPoint[]): ChartOptions {
  return {
    chart: { ...base(220), type: 'area' },
    series: [
      { name: 'BPM', data: points.map((p) => p.bpm) },
      { name: 'RMSSD', data: points.map((p) => p.rmssd) },
      { name: 'SDNN', data: points.map((p) => p.sdnn) },
    ],
    colors: ['#FF3B30', '#AF52DE', '#007AFF'],
    stroke: { width: 2, curve: 'smooth' },
    fill: { type: 'solid', opacity: 0.15 },
    xaxis: { categories: points.map((p) => p.label) },
    tooltip: { y: { formatter: (v: number) => v.toFixed(2) } },
    dataLabels: { enabled: false },
  };
}
