// The rhythmogram and dynamics cards, drawn through the records' chart wrapper.
import { Suspense, useMemo } from 'react';
import { LazyApexChart, type ChartOptions } from '../../records';
import { EmptyState } from '../sweep/EmptyState';
import { dynamicsOptions, rhythmogramOptions } from './chartOptions';
import type { DynamicsPoint, RhythmPoint } from './monitorFigures';

function ChartCard({ title, subtitle, waiting, options }: { title: string; subtitle: string; waiting: string; options: ChartOptions | null }) {
  return (
    <section className="monitor-card" aria-label={title}>
      <h2>{title}</h2>
      <p className="monitor-card-sub">{subtitle}</p>
      {options === null ? (
        <EmptyState label={waiting} />
      ) : (
        <Suspense fallback={null}>
          <LazyApexChart options={options} />
        </Suspense>
      )}
    </section>
  );
}

export function RhythmogramCard({ points }: { points: readonly RhythmPoint[] }) {
  const options = useMemo(() => (points.length ? rhythmogramOptions(points) : null), [points]);
  return <ChartCard title="Rhythmogram" subtitle="R-R intervals (ms)" waiting="Waiting for rhythmogram data..." options={options} />;
}

export function DynamicsCard({ points }: { points: readonly DynamicsPoint[] }) {
  const options = useMemo(() => (points.length ? dynamicsOptions(points) : null), [points]);
  return <ChartCard title="Dynamics" subtitle="BPM / RMSSD / SDNN" waiting="Waiting for dynamics data..." options={options} />;
}
