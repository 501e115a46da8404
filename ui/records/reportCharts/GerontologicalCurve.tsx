// The Gerontological Curve: age at measurement and biological age along one ageing curve.
import { curveTexts, curveX, curveY } from './derivedIndices';

const clampAge = (age: number) => Math.min(100, Math.max(20, age));

/** The curve from 20 to `to`, shifted vertically by `dy`, sampled at 61 points over the whole span. */
function curvePath(to: number, dy: number): string {
  const points: string[] = [];
  for (let i = 0; i <= 60; i++) {
    const age = 20 + (i / 60) * 80;
    if (age > to) break;
    points.push(`${curveX(age).toFixed(2)},${(curveY(age) + dy).toFixed(2)}`);
  }
  points.push(`${curveX(to).toFixed(2)},${(curveY(to) + dy).toFixed(2)}`);
  return `M ${points.join(' L ')}`;
}

export function GerontologicalCurve({ chronoAge, bioAge }: { chronoAge: number | null; bioAge: number | null }) {
  if (chronoAge === null || bioAge === null) return <p className="report-chart-empty">No age data available for this report.</p>;
  const texts = curveTexts(bioAge, chronoAge);
  const whole = curvePath(100, 0);
  return (
    <div className="report-chart-plot">
      <svg viewBox="0 0 720 380" role="img" aria-label="Gerontological curve">
        <path d={whole} stroke="#BBD9F2" strokeWidth={104} fill="none" opacity={0.3} />
        <path d={whole} stroke="#BBD9F2" strokeWidth={52} fill="none" opacity={0.45} />
        <path d={curvePath(clampAge(chronoAge), 12)} stroke="#4D8EE8" strokeWidth={14} strokeLinecap="round" fill="none" />
        <path d={curvePath(clampAge(bioAge), -14)} stroke="#35B52B" strokeWidth={16} strokeLinecap="round" fill="none" />
        <text x={692} y={40} textAnchor="end" fontSize="14" fill="#35B52B">
          Biological age
        </text>
        <text x={692} y={70} textAnchor="end" fontSize="28" fontWeight="700" fill="#35B52B">
          {Math.round(bioAge)}
        </text>
        <text x={692} y={100} textAnchor="end" fontSize="18" fontWeight="700" fill={texts.colour} data-testid="curve-difference">
          {`${texts.difference} ${texts.arrow}`}
        </text>
        <text x={36} y={300} fontSize="28" fontWeight="700" fill="#4D8EE8">
          {Math.round(chronoAge)}
        </text>
        <text x={36} y={322} fontSize="14" fill="#4D8EE8">
          Age at measurement
        </text>
        {Array.from({ length: 9 }, (_, i) => 20 + i * 10).map((age) => (
          <text key={age} x={curveX(age)} y={372} textAnchor="middle" fontSize="11" fill="currentColor">
            {`${age}y.`}
          </text>
        ))}
      </svg>
    </div>
  );
}
