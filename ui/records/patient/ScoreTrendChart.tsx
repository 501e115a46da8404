// The trend chart itself; its own chunk, imported when the trend card first shows.
import { useMemo } from 'react';
import { ApexChart } from '../charts';
import type { TrendPoint } from './scoreLevel';
import { trendOptions } from './trendOptions';

export default function ScoreTrendChart({ points, color, now }: { points: TrendPoint[]; color: string; now: number }) {
  const options = useMemo(() => trendOptions(points, color, now), [points, color, now]);
  return <ApexChart options={options} className="score-trend-chart" />;
}
