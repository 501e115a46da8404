// "Scan activity": bars of scan volume over the average score line, one shared timeline, two scales.
import { useEffect, useRef, useState } from 'react';
import type { TrendBucket } from './dashboardRecords';
import { ABSENT } from '../common/format';
import { activityGeometry, labelled } from './activityScale';
import { ACCENT, GREEN } from './dashboardText';

function bucketLabel(start: string, hourly: boolean): string {
  const date = new Date(start);
  return hourly ? date.toLocaleTimeString('en-US', { hour: 'numeric' }) : date.toLocaleDateString('en-US', { day: 'numeric', month: 'short' });
}

function roundedBar(x: number, top: number, width: number, height: number, r: number): string {
  const bottom = top + height;
  return `M${x},${bottom} L${x},${top + r} Q${x},${top} ${x + r},${top} L${x + width - r},${top} Q${x + width},${top} ${x + width},${top + r} L${x + width},${bottom} Z`;
}

export function ActivityChart({ buckets, hourly }: { buckets: TrendBucket[]; hourly: boolean }) {
  const host = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(640);
  const [hover, setHover] = useState<number | null>(null);
  useEffect(() => {
    const element = host.current;
    if (!element) return;
    const measure = () => setWidth(element.clientWidth || 640);
    measure();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(element);
    return () => observer?.disconnect();
  }, []);
  const W = Math.max(320, width);
  const g = activityGeometry(buckets, W);
  const line = g.scorePoints.map((p, k) => `${k ? 'L' : 'M'}${p.x},${p.y}`).join(' ');
  const last = g.scorePoints[g.scorePoints.length - 1];
  const area = g.scorePoints.length > 1 ? `${line} L${last.x},286 L${g.scorePoints[0].x},286 Z` : '';
  const hovered = hover === null ? undefined : buckets[hover];
  return (
    <div ref={host} className="dash-activity">
      <svg role="img" aria-label="Scan volume and average VYQ score over time" width={W} height={310} viewBox={`0 0 ${W} 310`}>
        <text x={0} y={12} className="dash-caption">SCANS</text>
        <text x={0} y={180} className="dash-caption">AVG VYQ SCORE</text>
        {g.barTicks.map((t) => (
          <g key={`b${t}`}>
            <line x1={40} x2={W - 12} y1={154 - (t / g.barTop) * 132} y2={154 - (t / g.barTop) * 132} className="dash-grid" />
            <text x={34} y={158 - (t / g.barTop) * 132} textAnchor="end" className="dash-tick">{t}</text>
          </g>
        ))}
        {g.scoreTicks.map((t) => (
          <g key={`s${t}`}>
            <line x1={40} x2={W - 12} y1={286 - ((t - g.low) / Math.max(1, g.high - g.low)) * 96} y2={286 - ((t - g.low) / Math.max(1, g.high - g.low)) * 96} className="dash-grid" />
            <text x={34} y={290 - ((t - g.low) / Math.max(1, g.high - g.low)) * 96} textAnchor="end" className="dash-tick">{t}</text>
          </g>
        ))}
        {g.bars.map((bar, i) =>
          bar ? (
            <path key={i} data-testid="activity-bar" d={roundedBar(bar.x, bar.top, bar.width, bar.height, bar.radius)} fill={ACCENT} opacity={hover === null || hover === i ? 1 : 0.45} />
          ) : null,
        )}
        {area ? <path d={area} fill={GREEN} opacity={0.12} /> : null}
        {g.scorePoints.length > 1 ? <path d={line} fill="none" stroke={GREEN} strokeWidth={2} /> : null}
        {g.scorePoints.length === 1 ? <circle cx={last.x} cy={last.y} r={3} fill={GREEN} /> : null}
        {last ? (
          <g>
            <circle cx={last.x} cy={last.y} r={5} fill={GREEN} />
            <text x={last.x} y={last.y - 9} textAnchor="middle" className="dash-value">{Math.round(last.score)}</text>
          </g>
        ) : null}
        {buckets.map((b, i) =>
          labelled(i, buckets.length, g.labelEvery) ? (
            <text key={`t${i}`} x={g.centres[i]} y={304} textAnchor="middle" className="dash-tick">{bucketLabel(b.start, hourly)}</text>
          ) : null,
        )}
        {hover !== null ? <line x1={g.centres[hover]} x2={g.centres[hover]} y1={20} y2={286} stroke="#93A3BC" strokeDasharray="4 4" /> : null}
        {buckets.map((_, i) => (
          <rect key={`h${i}`} x={40 + g.step * i} y={0} width={g.step} height={290} fill="transparent" onMouseEnter={() => setHover(i)} onMouseLeave={() => setHover(null)} />
        ))}
      </svg>
      {hovered ? (
        <div className="dash-tip" role="tooltip">
          <strong>{new Date(hovered.start).toLocaleString('en-US', hourly ? { month: 'short', day: 'numeric', hour: 'numeric' } : { month: 'short', day: 'numeric', year: 'numeric' })}</strong>
          <span>Scans {hovered.scans}</span>
          <span>Avg VYQ score {hovered.avgScore === null ? ABSENT : Math.round(hovered.avgScore)}</span>
        </div>
      ) : null}
    </div>
  );
}
