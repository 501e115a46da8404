// The rhythmogram and dynamics cards, drawn through the records' chart wrapper.
import { Suspense, useMemo } from 'react';
import { LazyApexChart } from '../../records';
import { EmptyState } from '../sweep/EmptyState';
import { dynamicsOptions, rhythmogramOptions } from './chartOptions';
import type { DynamicsPoint, RhythmPoint } from './monitorFigures';

export function RhythmogramCard({ points }: { points: readonly RhythmPoint[] }) {
  const options = useMemo(() => rhythmogramOptions(points), [points]);
  return (
    <section className="monitor-card" aria-label="Rhythmogram">
      <h2>Rhythmogram</h2>
      <p className="monitor-card-sub">R-R intervals (ms)</p>
      {points.length === 0 ? (
        <EmptyState label="Waiting for rhythmogram data..." />
      ) : (
        <Suspense fallback={null}>
          <LazyApexChart options={options} />
        </Suspense>
      )}
    </section>
  );
}

export function DynamicsCard({ points }: { points: readonly DynamicsPoint[] }) {
  const options = useMemo(() => dynamicsOptions(points), [points]);
  return (
    <section className="monitor-card" aria-label="Dynamics">
      <h2>Dynamics</h2>
      <p className="monitor-card-sub">BPM / RMSSD / SDNN</p>
      {points.length === 0 ? (
        <EmptyState label="Waiting for dynamics data..." />
      ) : (
        <Suspense fallback={null}>
          <LazyApexChart options={options} />
        </Suspense>
      )}
    </section>
  );
}
