// "Raw Data": the session's metrics in five sections, a table on wide screens and cards on narrow ones.
import { ReadinessBanner } from './TextTabs';
import { durationOf, formatDuration, formatMetric, lfHfRatio, metricSections, startTimeOf, type RawMetrics } from './rawMetrics';

export function RawDataTab({ raw, readinessLabel, narrow }: { raw: RawMetrics | null; readinessLabel: string | null; narrow: boolean }) {
  if (!raw) return <p className="details-empty">No raw metrics data available for this report.</p>;
  const start = startTimeOf(raw);
  const tiles: [string, string][] = [
    ['Duration', formatDuration(durationOf(raw))],
    ['Avg HR', formatMetric(raw.pulse_avg)],
    ['SDNN', formatMetric(raw.sdnn)],
    ['LF/HF', formatMetric(lfHfRatio(raw))],
  ];
  return (
    <div className="details-tab">
      <ReadinessBanner label={readinessLabel} />
      <section className="details-section">
        <h3>Complete HRV Analysis Report</h3>
        <p className="details-caption">{start ? `Recorded ${start.toLocaleString()}` : 'Detailed raw metrics from the recorded session'}</p>
        <div className="details-tiles">
          {tiles.map(([label, value]) => (
            <div className="details-tile" key={label}>
              <span>{label}</span>
              <strong>{value}</strong>
            </div>
          ))}
        </div>
      </section>
      {metricSections(raw).map((section) => (
        <section className="details-section" key={section.title} aria-label={section.title}>
          <h3>{section.title}</h3>
          <p className="details-caption">{section.subtitle}</p>
          {narrow ? (
            <div className="details-metric-cards">
              {section.rows.map((row) => (
                <div className="details-metric-card" key={row.metric}>
                  <strong>{row.metric}</strong>
                  <span>
                    {row.value} {row.unit}
                  </span>
                  <small>{row.description}</small>
                </div>
              ))}
            </div>
          ) : (
            <table className="details-table">
              <thead>
                <tr>
                  <th>Metric</th>
                  <th>Value</th>
                  <th>Unit</th>
                  <th>Description</th>
                </tr>
              </thead>
              <tbody>
                {section.rows.map((row) => (
                  <tr key={row.metric}>
                    <td>{row.metric}</td>
                    <td>{row.value}</td>
                    <td>{row.unit}</td>
                    <td>{row.description}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </section>
      ))}
    </div>
  );
}
