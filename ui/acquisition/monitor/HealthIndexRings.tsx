// The answer's health indexes as coloured rings.
import { ringColor, ringValue, type HealthIndex } from './healthIndexes';

const R = 40;
const CIRCUMFERENCE = 2 * Math.PI * R;

export function HealthIndexRings({ indexes }: { indexes: readonly HealthIndex[] }) {
  return (
    <section className="monitor-card" aria-label="Health Indexes">
      <h2>Health Indexes</h2>
      <p className="monitor-card-sub">VRI · NRI · FSI · PSI · API</p>
      <div className="monitor-rings">
        {indexes.map(({ label, value }) => {
          const v = ringValue(value);
          const color = ringColor(value);
          return (
            <figure key={label} className="monitor-ring" data-testid="health-ring" style={{ margin: 0 }}>
              <svg width="96" height="96" viewBox="0 0 96 96" role="img" aria-label={`${label} ${v}%`}>
                <circle cx="48" cy="48" r={R} fill="none" stroke="#e5e7eb" strokeWidth="8" />
                <circle
                  cx="48"
                  cy="48"
                  r={R}
                  fill="none"
                  stroke={color}
                  strokeWidth="8"
                  strokeDasharray={`${(v / 100) * CIRCUMFERENCE} ${CIRCUMFERENCE}`}
                  transform="rotate(-90 48 48)"
                  data-color={color}
                />
                <text x="48" y="53" textAnchor="middle" fontSize="16" fontWeight="700">{`${v}%`}</text>
              </svg>
              <figcaption>{label}</figcaption>
            </figure>
          );
        })}
      </div>
    </section>
  );
}
