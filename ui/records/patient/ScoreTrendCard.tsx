// "VYQ Score Trend": the chart chunk is imported only once the card has been on screen.
import { lazy, Suspense, useEffect, useRef, useState } from 'react';
import { scoreLevel, type TrendPoint } from './scoreLevel';

const ScoreTrendChart = lazy(() => import('./ScoreTrendChart'));

export function ScoreTrendCard({ points, now }: { points: TrendPoint[]; now: number }) {
  const card = useRef<HTMLDivElement>(null);
  const [shown, setShown] = useState(false);

  useEffect(() => {
    const element = card.current;
    if (!element || shown) return;
    if (typeof IntersectionObserver === 'undefined') {
      setShown(true);
      return;
    }
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((e) => e.isIntersecting)) setShown(true);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [shown]);

  const color = scoreLevel(points.length ? points[points.length - 1].y : null).color;
  return (
    <div ref={card} className="records-card patient-trend">
      <h3 className="patient-card-title">VYQ Score Trend</h3>
      <p className="patient-card-subtitle">Score over the last 30 days</p>
      {points.length === 0 ? (
        <div className="patient-trend-empty">
          <p>No scored reports in the last 30 days</p>
          <p className="patient-card-subtitle">Recent scores for this patient will appear here.</p>
        </div>
      ) : (
        shown && (
          <Suspense fallback={<div style={{ height: 260 }} />}>
            <ScoreTrendChart points={points} color={color} now={now} />
          </Suspense>
        )
      )}
    </div>
  );
}
