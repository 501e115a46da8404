// The biological-age scatter, drawn by the charting library; loaded on demand with its card.
import { useMemo } from 'react';
import { ApexChart, type ChartOptions } from '../charts';
import type { AgePoint } from './dashboardRecords';
import { ageAxis } from './activityScale';
import { GREEN, MUTED } from './dashboardText';

const pairs = (points: AgePoint[]) => points.map((p) => [p.chronologicalAge, p.biologicalAge]);

type TipArgs = { seriesIndex: number; dataPointIndex: number; w: { config: { series: { data: number[][] }[] } } };

export default function AgeScatterChart({ points }: { points: AgePoint[] }) {
  const options = useMemo<ChartOptions>(() => {
    const axis = ageAxis(points);
    return {
      chart: { type: 'line', height: 300, toolbar: { show: false }, animations: { enabled: false }, background: 'transparent', zoom: { enabled: false } },
      theme: { mode: 'dark' },
      colors: ['#FF453A', MUTED, GREEN, MUTED],
      series: [
        { name: 'Older than actual', type: 'scatter', data: pairs(points.filter((p) => p.gap > 2)) },
        { name: 'Aligned', type: 'scatter', data: pairs(points.filter((p) => Math.abs(p.gap) <= 2)) },
        { name: 'Younger than actual', type: 'scatter', data: pairs(points.filter((p) => p.gap < -2)) },
        { name: 'Where the two agree', type: 'line', data: [[axis.min, axis.min], [axis.max, axis.max]] },
      ],
      stroke: { width: [0, 0, 0, 1.5], dashArray: [0, 0, 0, 5] },
      markers: { size: [5, 5, 5, 0] },
      xaxis: { type: 'numeric', min: axis.min, max: axis.max, tickAmount: (axis.max - axis.min) / 10, title: { text: 'Actual age' }, labels: { formatter: (v: string) => String(Math.round(Number(v))) } },
      yaxis: { min: axis.min, max: axis.max, tickAmount: (axis.max - axis.min) / 10, title: { text: 'Biological age' }, labels: { formatter: (v: number) => String(Math.round(v)) } },
      tooltip: {
        shared: false,
        intersect: true,
        custom: ({ seriesIndex, dataPointIndex, w }: TipArgs) => {
          const [actual, biological] = w.config.series[seriesIndex].data[dataPointIndex];
          return `<div class="dash-scatter-tip">Actual ${Math.round(actual)}<br/>Biological ${Math.round(biological)}</div>`;
        },
      },
      legend: { show: true },
      grid: { borderColor: 'rgba(255,255,255,0.08)' },
      dataLabels: { enabled: false },
    };
  }, [points]);
  return <ApexChart options={options} className="dash-scatter" />;
}
