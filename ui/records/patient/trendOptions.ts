// The settings of the 30-day score trend.
import type { ChartOptions } from '../charts';
import { TREND_WINDOW_MS, type TrendPoint } from './scoreLevel';

export function trendOptions(points: TrendPoint[], color: string, now: number): ChartOptions {
  return {
    chart: { type: 'area', height: 260, toolbar: { show: false }, background: 'transparent', zoom: { enabled: false } },
    series: [{ name: 'VYQ Score', data: points.map((p) => [p.x, p.y]) }],
    colors: [color],
    stroke: { curve: 'smooth', width: 3 },
    markers: { size: 4, hover: { size: 6 } },
    fill: { type: 'gradient', gradient: { opacityFrom: 0.35, opacityTo: 0.05 } },
    dataLabels: { enabled: false },
    xaxis: {
      type: 'datetime',
      min: now - TREND_WINDOW_MS,
      max: now,
      labels: { datetimeUTC: false, format: 'MMM d' },
    },
    yaxis: { min: 0, max: 100, tickAmount: 4, labels: { formatter: (value: number) => `${Math.round(value)}%` } },
    grid: { strokeDashArray: 4, borderColor: 'rgba(255, 255, 255, 0.08)' },
    tooltip: { theme: 'dark', y: { formatter: (value: number) => `${value}%` } },
    theme: { mode: 'dark' },
  };
}
