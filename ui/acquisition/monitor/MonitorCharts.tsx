// The rhythmogram and dynamics cards.
import { useMemo, type ReactNode } from 'react';
import { EmptyState } from '../sweep/EmptyState';
import { LiveChart, type LiveSeries } from './LiveChart';
import { axisFromZero, wholeAxis } from './liveChartScale';
import { rhythmogramAxis, type DynamicsPoint, type RhythmPoint } from './monitorFigures';

function ChartCard({ title, subtitle, waiting, children }: { title: string; subtitle: string; waiting: string; children: ReactNode }) {
  return (
    <section className="monitor-card" aria-label={title}>
      <h2>{title}</h2>
      <p className="monitor-card-sub">{subtitle}</p>
      {children ?? <EmptyState label={waiting} />}
    </section>
  );
}

const wholeMs = (value: number) => String(Math.round(value));
const twoDecimals = (value: number) => value.toFixed(2);

export function RhythmogramCard({ points }: { points: readonly RhythmPoint[] }) {
  const chart = useMemo(() => {
    if (!points.length) return null;
    const { min, max } = rhythmogramAxis(points);
    const series: LiveSeries[] = [{ name: 'RR (ms)', color: '#34C759', values: points.map((p) => p.value) }];
    return { labels: points.map((p) => p.label), series, axis: wholeAxis(min, max) };
  }, [points]);
  return (
    <ChartCard title="Rhythmogram" subtitle="R-R intervals (ms)" waiting="Waiting for rhythmogram data...">
      {chart && <LiveChart label="Rhythmogram" {...chart} markers formatValue={wholeMs} />}
    </ChartCard>
  );
}

export function DynamicsCard({ points }: { points: readonly DynamicsPoint[] }) {
  const chart = useMemo(() => {
    if (!points.length) return null;
    const series: LiveSeries[] = [
      { name: 'BPM', color: '#FF3B30', values: points.map((p) => p.bpm) },
      { name: 'RMSSD', color: '#AF52DE', values: points.map((p) => p.rmssd) },
      { name: 'SDNN', color: '#007AFF', values: points.map((p) => p.sdnn) },
    ];
    return { labels: points.map((p) => p.label), series, axis: axisFromZero(series.flatMap((s) => s.values)) };
  }, [points]);
  return (
    <ChartCard title="Dynamics" subtitle="BPM / RMSSD / SDNN" waiting="Waiting for dynamics data...">
      {chart && <LiveChart label="Dynamics" {...chart} area legend formatValue={twoDecimals} />}
    </ChartCard>
  );
}
